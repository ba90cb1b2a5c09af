#pragma once
// The seven enemy models in one include, for code that names them all (the spawner's
// model table, content registration).
#include "game/enemies/Enemy1.h"
#include "game/enemies/Enemy2.h"
#include "game/enemies/Enemy3.h"
#include "game/enemies/Enemy4.h"
#include "game/enemies/Enemy5.h"
#include "game/enemies/Enemy6.h"
#include "game/enemies/Enemy7.h"
