/*
 * Tests the path from input to action: scripted keys, buttons and stick axes go through
 * inputUpdate, systemPlayerSense turns them into the player's Command, and systemActionDispatch
 * turns that Command into a Displacement, an action state and an animator state. The timer systems
 * then end timed states step by step. Every test starts from an emptied entity store holding one
 * player built in SetUp, so the numbers checked below come from that setup: walk speed 20, roll
 * speed 10 for 3 steps, hurt for 4 steps, dead zones of 0.05.
 */
#include <SDL.h>
#include <gtest/gtest.h>

#include <cmath>

#include "entity/components.h"
#include "entity/query.h"
#include "gfx/sprite.h"
#include "main/config.h"
#include "main/input.h"
#include "sim/actions.h"
#include "support/scripted_platform.h"

namespace vh {
namespace {

using test::scripted;

class ActionsTest : public ::testing::Test {
protected:
    // Every animation slot, idle included, is -1, so the player has no animation at all; a state
    // whose length would come from its animation therefore has none to wait for.
    void SetUp() override {
        entityStoreStartup();
        _entityResetAll();
        inputState = InputState{};
        config = Config{};
        config.deadzoneX = config.deadzoneY = 0.05f;
        // With no interaction target, an interact command carries -1 as its target, which
        // CommandPriorities checks.
        world.interactionTarget = -1;
        player = _entityCreate();
        _componentAdd<Position>(player, cPosition);
        _componentAdd(player, cPlayer);
        _componentAdd(player, cCommand);
        auto* actor = _componentAdd<Actor>(player, cActor);
        actor->moveSpeed = 20;
        actor->defaultAttack = -1;
        auto* t = _componentAdd<ActionTimings>(player, cActionTimings);
        t->rollSpeed = 10;
        t->rollDuration = 3;
        t->hurtDuration = 4;
        auto* a = _componentAdd<Animator>(player, cAnimator);
        a->idle = -1;
        for (int f = 0; f < Facing_count; ++f) a->walk[f] = a->attack[f] = a->hurt[f] = a->roll[f] = a->alert[f] = -1;
    }
    void TearDown() override { _entityResetAll(); }

    // A frame of input with these keys held (on top of the previous frame).
    void keys(std::set<int> held) {
        // The held set replaces the previous frame's keys, so a key missing here counts as
        // released, and one present in two calls in a row counts as held rather than pressed.
        scripted.keys = std::move(held);
        inputUpdate();
    }
    Command& cmd() { return *_componentGet<Command>(player, cCommand); }
    Displacement disp() {
        auto* d = _componentGet<Displacement>(player, cDisplacement);
        // No Displacement component reads as zero movement, so a step that moved nothing gives 0.
        return d ? *d : Displacement{0, 0};
    }
    // Removing the component before a step leaves disp() with only that step's movement; the roll
    // test shows a roll and a walk adding up within one step.
    void clearDisp() { _componentRemove(player, cDisplacement); }

    test::ScriptedPlatform platform_;
    EntityId player = 0;
};

// Left plus up gives the direction (-1, -1) unnormalised, so each axis moves the full walk speed
// of 20, and the horizontal key decides the facing.
TEST_F(ActionsTest, KeyboardDiagonalsWalkUnnormalisedAndFaceSideways) {
    keys({SDL_SCANCODE_LEFT, SDL_SCANCODE_UP});
    systemPlayerSense();
    EXPECT_EQ(cmd().command, CommandKind_move);
    EXPECT_FLOAT_EQ(cmd().dirX, -1.0f);
    EXPECT_FLOAT_EQ(cmd().dirY, -1.0f);
    systemActionDispatch();
    EXPECT_EQ(disp().dx, -20);
    EXPECT_EQ(disp().dy, -20);
    auto* a = _componentGet<Animator>(player, cAnimator);
    EXPECT_EQ(a->state, AnimState_walk);
    EXPECT_EQ(a->facing, Facing_left);

    struct Case {
        std::set<int> held;
        int facing;
    };
    const Case cases[] = {{{SDL_SCANCODE_RIGHT}, Facing_right},
                          {{SDL_SCANCODE_DOWN}, Facing_down},
                          {{SDL_SCANCODE_UP}, Facing_up},
                          {{SDL_SCANCODE_RIGHT, SDL_SCANCODE_DOWN}, Facing_right}};
    for (const auto& c : cases) {
        keys(c.held);
        systemPlayerSense();
        systemActionDispatch();
        EXPECT_EQ(a->facing, c.facing);
    }
    // No input: idle, no movement, the facing stays.
    clearDisp();
    keys({});
    systemPlayerSense();
    systemActionDispatch();
    EXPECT_EQ(cmd().command, CommandKind_none);
    EXPECT_EQ(a->state, AnimState_idle);
    EXPECT_EQ(a->facing, Facing_right);
    EXPECT_EQ(disp().dx, 0);
}

// Only after the controller-added event do the scripted buttons and axes count as controller
// input.
TEST_F(ActionsTest, StickWithDeadZones) {
    SDL_Event added{};
    added.type = SDL_CONTROLLERDEVICEADDED;
    inputHandleEvent(added);
    scripted.buttons = {SDL_CONTROLLER_BUTTON_DPAD_LEFT};  // the D-pad attacks, it does not walk
    // 16384 of 32768 is 0.5; past the 0.05 dead zone it is rescaled over the remaining 0.95,
    // giving 0.45 / 0.95, about 0.474.
    scripted.axes[0] = 16384;   // half right
    // -1000 is about -0.03, inside the 0.05 dead zone, so dirY is exactly 0.
    scripted.axes[1] = -1000;   // inside the dead zone
    inputUpdate();
    ASSERT_TRUE(inputState.lastInputFromController);
    systemPlayerSense();
    EXPECT_NEAR(cmd().dirX, 0.45f / 0.95f, 1e-5);
    EXPECT_FLOAT_EQ(cmd().dirY, 0.0f);
    EXPECT_EQ(cmd().command, CommandKind_attack);
    EXPECT_EQ(cmd().attackSlot, 1);
    scripted.buttons.clear();
    // -32768 maps to exactly -1, while 32767 falls just short of 1, hence the looser check on
    // dirY.
    scripted.axes[0] = -32768;
    scripted.axes[1] = 32767;
    inputUpdate();
    systemPlayerSense();
    EXPECT_FLOAT_EQ(cmd().dirX, -1.0f);
    EXPECT_NEAR(cmd().dirY, 1.0f, 1e-4);
    EXPECT_EQ(cmd().command, CommandKind_move);
}

// Each case presses several keys at once and expects the first of attack (X), interact (Z), roll
// (Space), move (an arrow) to win.
TEST_F(ActionsTest, CommandPriorities) {
    struct Case {
        std::set<int> pressed;
        int command;
        int slot;
    };
    const Case cases[] = {
        {{SDL_SCANCODE_X, SDL_SCANCODE_SPACE, SDL_SCANCODE_RIGHT}, CommandKind_attack, 0},
        {{SDL_SCANCODE_Z, SDL_SCANCODE_SPACE, SDL_SCANCODE_RIGHT}, CommandKind_interact, 0},
        {{SDL_SCANCODE_SPACE, SDL_SCANCODE_RIGHT}, CommandKind_roll, 0},
        {{SDL_SCANCODE_RIGHT}, CommandKind_move, 0},
        {{}, CommandKind_none, 0},
    };
    for (const auto& c : cases) {
        // Releasing everything first makes every key in the case a fresh press.
        keys({});
        keys(c.pressed);
        world.interactionTarget = -1;
        systemPlayerSense();
        EXPECT_EQ(cmd().command, c.command);
        if (c.command == CommandKind_interact) {
            EXPECT_EQ(cmd().target, -1);
        }
        if (c.command == CommandKind_attack) {
            EXPECT_EQ(cmd().attackSlot, c.slot);
        }
    }
    // A held key is no press: holding X after the press walks.
    keys({SDL_SCANCODE_X, SDL_SCANCODE_RIGHT});
    keys({SDL_SCANCODE_X, SDL_SCANCODE_RIGHT});
    systemPlayerSense();
    EXPECT_EQ(cmd().command, CommandKind_move);
    // A roll's direction is normalised.
    keys({});
    // Unlike walking, a roll's direction is scaled to length 1: right plus up becomes (0.707,
    // -0.707).
    keys({SDL_SCANCODE_SPACE, SDL_SCANCODE_RIGHT, SDL_SCANCODE_UP});
    systemPlayerSense();
    EXPECT_NEAR(cmd().dirX, std::sqrt(0.5f), 1e-6);
    EXPECT_NEAR(cmd().dirY, -std::sqrt(0.5f), 1e-6);
}

TEST_F(ActionsTest, RollMovesForItsDurationThenEnds) {
    // Only the first step carries the roll command; it is cleared after each dispatch, so the
    // later steps move only because the Rolling state is still active.
    cmd() = Command{CommandKind_roll, 1.0f, 0.0f, -1, 0};
    // Indexed by step number, so moved[0] stays unused.
    int moved[6] = {};
    for (int step = 1; step <= 5; ++step) {
        clearDisp();
        systemActionDispatch();
        systemRollTimer();
        moved[step] = disp().dx;
        cmd().command = CommandKind_none;
    }
    // Steps 1 to 3 move 10 each; step 4 ends the roll; step 5 is free again.
    EXPECT_EQ(moved[1], 10 + 20);  // the first step also walks
    EXPECT_EQ(moved[2], 10);
    EXPECT_EQ(moved[3], 10);
    EXPECT_EQ(moved[4], 0);
    EXPECT_EQ(actionState(player), ActionState_free);
    // No direction, no roll.
    cmd() = Command{CommandKind_roll, 0.0f, 0.0f, -1, 0};
    systemActionDispatch();
    EXPECT_EQ(actionState(player), ActionState_free);
}

TEST_F(ActionsTest, ActionStatesAndTheirTimers) {
    struct Case {
        ActionState state;
        ComponentId* component;
        int anim;
    };
    const Case cases[] = {{ActionState_attacking, &cAttacking, AnimState_attack},
                          {ActionState_hurt, &cHurt, AnimState_hurt},
                          {ActionState_rolling, &cRolling, AnimState_roll},
                          {ActionState_alerted, &cAlerted, AnimState_alert},
                          {ActionState_free, nullptr, AnimState_idle}};
    // Each state must give back its own record component, or none for free, and leave exactly one
    // of the four state components held.
    for (const auto& c : cases) {
        void* record = enterActionState(player, c.state);
        EXPECT_EQ(actionState(player), c.state);
        EXPECT_EQ(record != nullptr, c.component != nullptr);
        if (c.component) {
            EXPECT_EQ(record, _componentGet(player, *c.component));
        }
        EXPECT_EQ(_componentGet<Animator>(player, cAnimator)->state, c.anim);
        int held = 0;
        for (ComponentId id : {cAttacking, cHurt, cRolling, cAlerted}) held += _componentGet(player, id) != nullptr;
        EXPECT_EQ(held, c.component ? 1 : 0);
    }
    EXPECT_EQ(enterActionState(0, ActionState_hurt), nullptr);

    // Hurt lasts hurtDuration steps; with -1 the hurt animation's length,
    // and with no animation it ends in the step it began.
    auto* hurt = static_cast<Hurt*>(enterActionState(player, ActionState_hurt));
    EXPECT_EQ(hurt->duration, 4);
    for (int i = 0; i < 4; ++i) systemHurtTimer();
    EXPECT_EQ(actionState(player), ActionState_hurt);
    systemHurtTimer();
    EXPECT_EQ(actionState(player), ActionState_free);
    // -1 asks for the hurt animation's length; with no animation, the first timer step ends the
    // state.
    static_cast<Hurt*>(enterActionState(player, ActionState_hurt))->duration = -1;
    systemHurtTimer();
    EXPECT_EQ(actionState(player), ActionState_free);

    // Without ActionTimings every timed state starts at 0.
    _componentRemove(player, cActionTimings);
    EXPECT_EQ(static_cast<Hurt*>(enterActionState(player, ActionState_hurt))->duration, 0);
    auto* roll = static_cast<Rolling*>(enterActionState(player, ActionState_rolling));
    EXPECT_EQ(roll->speed, 0);
    EXPECT_EQ(roll->duration, 0);
}

TEST_F(ActionsTest, AttacksAndRollsDuringThem) {
    // defaultAttack is still -1 from SetUp, so slot 0 has no attack to start.
    cmd() = Command{CommandKind_attack, 0.0f, 0.0f, -1, 0};
    systemActionDispatch();  // no default attack: nothing
    EXPECT_EQ(actionState(player), ActionState_free);
    _componentGet<Actor>(player, cActor)->defaultAttack = 3;
    cmd().attackSlot = 2;  // a weapon skill without a weapon: nothing
    systemActionDispatch();
    EXPECT_EQ(actionState(player), ActionState_free);
    cmd().attackSlot = 0;
    // Slot 0 uses the actor's default attack, now 3, which the Attacking record then holds.
    systemActionDispatch();
    ASSERT_EQ(actionState(player), ActionState_attacking);
    EXPECT_EQ(_componentGet<Attacking>(player, cAttacking)->attack, 3);
    // Walking commands do not move an attacker.
    clearDisp();
    cmd() = Command{CommandKind_move, 1.0f, 0.0f, -1, 0};
    systemActionDispatch();
    EXPECT_EQ(disp().dx, 0);
    // A roll with no direction cancels the attack and rolls in place.
    cmd() = Command{CommandKind_roll, 0.0f, 0.0f, -1, 0};
    systemActionDispatch();
    ASSERT_EQ(actionState(player), ActionState_rolling);
    EXPECT_EQ(_componentGet<Rolling>(player, cRolling)->dx, 0);
    EXPECT_EQ(_componentGet<Rolling>(player, cRolling)->dy, 0);
}

}  // namespace
}  // namespace vh
