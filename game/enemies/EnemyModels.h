#pragma once
// The enemy models (the seven and the boss) in one include, for code that names them all (the spawner's
// model table, content registration).
#include "game/enemies/Enemy1.h"
#include "game/enemies/Enemy2.h"
#include "game/enemies/Enemy3.h"
#include "game/enemies/Enemy4.h"
#include "game/enemies/Enemy5.h"
#include "game/enemies/Enemy6.h"
#include "game/enemies/Enemy7.h"
#include "game/enemies/EnemyBoss.h"
