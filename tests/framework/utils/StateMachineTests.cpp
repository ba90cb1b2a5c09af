// The one ChangeState rule of every state machine: exit the old state, switch, enter the
// new one; a change to the current state does nothing.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "framework/utils/StateMachine.h"

using Korvask::Utils::StateMachine;

namespace {

struct Probe {
    std::string name;
    std::vector<std::string>* log;
    StateMachine<Probe>* machine = nullptr;
    Probe* onEnterGoTo = nullptr;  // a state that moves on as soon as it is entered

    void OnEnter() {
        log->push_back("enter " + name);
        if (onEnterGoTo) machine->ChangeState(onEnterGoTo);
    }
    void OnExit() { log->push_back("exit " + name); }
};

using Log = std::vector<std::string>;

}  // namespace

TEST(StateMachineTests, ExitsTheOldStateSwitchesAndEntersTheNewOne) {
    Log log;
    StateMachine<Probe> machine;
    Probe idle{"idle", &log}, walk{"walk", &log};
    EXPECT_EQ(machine.Current(), nullptr);

    EXPECT_TRUE(machine.ChangeState(&idle));  // the first state: nothing to exit
    EXPECT_TRUE(machine.ChangeState(&walk));
    EXPECT_EQ(log, (Log{"enter idle", "exit idle", "enter walk"}));
    EXPECT_EQ(machine.Current(), &walk);
    EXPECT_EQ(machine.Previous(), &idle);
    EXPECT_TRUE(machine.Is(&walk));
    EXPECT_FALSE(machine.Is(&idle));
}

TEST(StateMachineTests, AChangeToTheCurrentStateRunsNothing) {
    Log log;
    StateMachine<Probe> machine;
    Probe idle{"idle", &log}, walk{"walk", &log};
    machine.ChangeState(&idle);
    machine.ChangeState(&walk);
    log.clear();
    EXPECT_FALSE(machine.ChangeState(&walk));
    EXPECT_TRUE(log.empty());
    EXPECT_EQ(machine.Previous(), &idle);  // the ignored change does not count as one
}

TEST(StateMachineTests, NoStateAfterwardsRunsOnlyTheOldExit) {
    Log log;
    StateMachine<Probe> machine;
    Probe idle{"idle", &log};
    machine.ChangeState(&idle);
    EXPECT_TRUE(machine.ChangeState(nullptr));
    EXPECT_EQ(log, (Log{"enter idle", "exit idle"}));
    EXPECT_EQ(machine.Current(), nullptr);
    EXPECT_FALSE(machine.ChangeState(nullptr));
}

TEST(StateMachineTests, AStateThatMovesOnWhenEnteredLeavesTheMachineInTheLaterState) {
    Log log;
    StateMachine<Probe> machine;
    Probe killed{"killed", &log}, caught{"caught", &log, &machine, &killed};
    machine.ChangeState(&caught);
    EXPECT_EQ(log, (Log{"enter caught", "exit caught", "enter killed"}));
    EXPECT_EQ(machine.Current(), &killed);
    EXPECT_EQ(machine.Previous(), &caught);
}
