#pragma once
// The seven enemy models. Each is the class of one enemy template and adds nothing to
// Enemy: the pools are keyed by exact class, so every model has its own pool and a
// spawner asks for a model by its class.
#include "game/enemies/Enemy.h"

namespace Vandrel {

class Enemy1 : public Enemy {
public:
    std::string TypeName() const override { return "Enemy1"; }
};

class Enemy2 : public Enemy {
public:
    std::string TypeName() const override { return "Enemy2"; }
};

class Enemy3 : public Enemy {
public:
    std::string TypeName() const override { return "Enemy3"; }
};

class Enemy4 : public Enemy {
public:
    std::string TypeName() const override { return "Enemy4"; }
};

class Enemy5 : public Enemy {
public:
    std::string TypeName() const override { return "Enemy5"; }
};

class Enemy6 : public Enemy {
public:
    std::string TypeName() const override { return "Enemy6"; }
};

class Enemy7 : public Enemy {
public:
    std::string TypeName() const override { return "Enemy7"; }
};

}  // namespace Vandrel
