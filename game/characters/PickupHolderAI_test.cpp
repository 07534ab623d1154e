/*
 * Checks how creatures that carry a pickup draw their table index on load, are collected by touch
 * and stay away afterwards. The tests place creatures, run the post-load that numbers them and let
 * objects touch them; score, menu items, pickup counts and the collected table are then compared.
 * Order matters: the level's post-load restarts the counter, and a creature's own post-load takes
 * the next number, 201 for the first.
 */
#include "game/characters/PickupHolderAI.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>

#include "game/characters/Creatures.h"
#include "game/characters/EnemyTestSupport.h"

using namespace enemy_test;

namespace {

class PickupHolderTest : public EnemyTest {
protected:
    template <class T>
    T* Shrunk(const char* tag)
    {
        T* c = Place<T>(tag);
        // The post-load gives the creature its PickupIndex, so it has to come before anything
        // touches it.
        c->PostLoad();
        ShrinkCharacter(c);
        return c;
    }
};

std::string PropertyNames(const CGameObject* o)
{
    std::string names;
    // The names are joined in list order, which lets a test check their sequence by searching one
    // string.
    for (const SObjectProperty* p = o->FirstProperty(); p; p = p->next)
        names += std::string(p->name) + " ";
    return names;
}

}  // namespace

TEST_F(PickupHolderTest, onlyACarrierRegistersAndUsesTheTableEntry)
{
    auto* fish = new C3DHoskelFish;
    auto* mutant = new C3DMutantFish;
    const std::string carrier = PropertyNames(fish), plain = PropertyNames(mutant);
    EXPECT_NE(carrier.find("WanderRange PickupIndex PIC_NUMBER "), std::string::npos) << carrier;
    EXPECT_EQ(plain.find("PickupIndex"), std::string::npos) << plain;

    // Taken before the load, so the first carrier finds its entry used and is hidden at once.
    PickupCollectedTable.Set(201, 1);
    Load();
    EXPECT_EQ(fish->PickupIndex, 201);
    EXPECT_TRUE(fish->hidden());
    EXPECT_TRUE(mTrace.contains("PostLoad::PI=201"));
    EXPECT_EQ(mutant->PickupIndex, 0);  // no number drawn
    EXPECT_FALSE(mutant->hidden());
}

TEST_F(PickupHolderTest, creaturesNumberThemselvesInListOrderTheSameOnEveryLoad)
{
    auto* a = new C3DHoskelFish;
    auto* b = new C3DDino;
    auto* c = new C3DGirlEatingPlant;
    // The second load must give 201 to 203 again; a counter that ran on would give 204 to 206 and
    // pair the creatures with the wrong entries.
    for (int load = 0; load < 2; ++load) {
        Load();
        EXPECT_EQ(a->PickupIndex, 201);
        EXPECT_EQ(b->PickupIndex, 202);
        EXPECT_EQ(c->PickupIndex, 203);
    }
}

TEST_F(PickupHolderTest, theCollectionTable)
{
    // Only the controlled object collects, only a shrunk creature, and only once.
    struct Case {
        const char* name;
        std::function<C3DCreature*()> make;
        int32_t pic;
        bool shrunk;
        bool byControlled;
        bool takenBefore;
        int32_t score;
        int32_t itemShown;   // menu 2 item activated, -1 none
        int32_t countKind;   // pickup kind counted once, -1 none
        bool hidden;
    };
    // The dino differs from the fish and the plant: item 14 is activated even with PIC_NUMBER -1,
    // while the pickup count still depends on that number.
    const Case cases[] = {
        {"fish", [] { return new C3DHoskelFish; }, 12, true, true, false, 50, 12, 12, true},
        {"fish without item", [] { return new C3DHoskelFish; }, -1, true, true, false, 50, -1, -1, true},
        {"fish not shrunk", [] { return new C3DHoskelFish; }, 12, false, true, false, 0, -1, -1, false},
        {"fish by another", [] { return new C3DHoskelFish; }, 12, true, false, false, 0, -1, -1, false},
        {"fish taken before", [] { return new C3DHoskelFish; }, 12, true, true, true, 0, -1, -1, true},
        {"plant", [] { return new C3DGirlEatingPlant; }, 2, true, true, false, 50, 2, 2, true},
        {"plant without item", [] { return new C3DGirlEatingPlant; }, -1, true, true, false, 50, -1, -1, true},
        {"dino", [] { return new C3DDino; }, 14, true, true, false, 50, 14, 14, true},
        {"dino without item", [] { return new C3DDino; }, -1, true, true, false, 50, 14, -1, true},
        {"dino by another", [] { return new C3DDino; }, 14, true, false, false, 0, -1, -1, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Fresh();
        auto* scooter = new ai_test::CTarget("SCOOT", "C3DJeep");
        C3DCreature* creature = c.make();
        creature->PIC_NUMBER = c.pic;
        // Marked before the post-loads, because a creature looks at its entry there and hides
        // itself.
        if (c.takenBefore)
            PickupCollectedTable.Set(201, 1);
        level->PostLoad();
        creature->PostLoad();
        ASSERT_EQ(creature->PickupIndex, 201);
        if (c.shrunk)
            ShrinkCharacter(creature);
        Score = 0;
        // The scooter exists in every row but is not the controlled object, so its touch must
        // collect nothing.
        CGameObject* toucher = c.byControlled ? static_cast<CGameObject*>(tobin) : scooter;
        Touch(creature, toucher);
        EXPECT_EQ(Score, c.score);
        EXPECT_EQ(creature->hidden(), c.hidden);
        // The conditional binds last: the entry is 1 when the creature was collected now or had
        // been taken before, otherwise 0.
        EXPECT_EQ(PickupCollectedTable.Get(201), c.score || c.takenBefore ? 1 : 0);
        // Going through items 0 to 28 also catches a wrong item activated or counted beside the
        // expected one.
        for (int item = 0; item < 29; ++item) {
            EXPECT_EQ(GetItemState(2, int16_t(item)) == 1, item == c.itemShown) << item;
            EXPECT_EQ(GetPickupCount(item), item == c.countKind ? 1 : 0) << item;
        }
        if (c.score) {
            EXPECT_FALSE(creature->GetCollisionEnabled());
        }

        // A second touch does nothing.
        Touch(creature, toucher);
        EXPECT_EQ(Score, c.score);
        if (c.countKind >= 0) {
            EXPECT_EQ(GetPickupCount(c.countKind), 1);
        }
        delete creature;
        delete scooter;
    }
}

TEST_F(PickupHolderTest, theScooterCollectsOnlyWhileItIsTheControlledObject)
{
    auto* scooter = new ai_test::CTarget("SCOOT", "C3DJeep");
    auto* fish = Shrunk<C3DHoskelFish>("FISH");
    Touch(fish, scooter);
    EXPECT_EQ(Score, 0);
    // With the scooter controlled the roles are reversed: the touch by tobin gives nothing, the
    // scooter's gives 50.
    CameraTarget = scooter;
    Touch(fish, tobin);
    EXPECT_EQ(Score, 0);
    Touch(fish, scooter);
    EXPECT_EQ(Score, 50);
    EXPECT_TRUE(PickupCollectedTable.IsCollected(fish->PickupIndex));
}

TEST_F(PickupHolderTest, aCollectedCreatureStaysAwayOnEveryLaterLoadAndTaskChange)
{
    auto* fish = Shrunk<C3DHoskelFish>("FISH");
    std::snprintf(fish->TaskName, sizeof fish->TaskName, "SCENE");
    Touch(fish, tobin);
    ASSERT_TRUE(fish->hidden());
    for (int load = 0; load < 2; ++load) {
        Load();
        EXPECT_TRUE(fish->hidden());
        EXPECT_FALSE(fish->GetCollisionEnabled());
        fish->ShowObject(true);  // something shows it; the next task value hides it again
        SetTask("SCENE", 40);
        fish->SetTaskState(40);
        EXPECT_TRUE(fish->hidden());
    }
    // A creature that follows no task is left alone by task values.
    auto* other = Place<C3DHoskelFish>("OTHER");
    other->ShowObject(true);
    // "NONE" in capitals still means no task, so the creature stays shown although its entry 0 is
    // taken.
    std::snprintf(other->TaskName, sizeof other->TaskName, "NONE");
    PickupCollectedTable.Set(0, 1);
    other->PickupIndex = 0;
    other->SetTaskState(40);
    EXPECT_FALSE(other->hidden());
}

TEST_F(PickupHolderTest, anIndexOutsideTheTableCountsAsNeverCollectedAndIsNotStored)
{
    struct Case {
        const char* name;
        int32_t band;  // INT32_MIN: no level game
        int32_t index;
    };
    // The first index is the base plus one, so base 4199 gives 4200, which is already outside the
    // table.
    const Case cases[] = {{"above 4199", 4199, 4200}, {"far above", 9000, 9001}, {"no level game", INT32_MIN, -1}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Fresh();
        if (c.band == INT32_MIN)
            CurrentGame = nullptr;
        else
            level->PickupIndexBase = c.band;
        level->PostLoad();
        auto* fish = Shrunk<C3DHoskelFish>("FISH");
        EXPECT_EQ(fish->PickupIndex, c.index);
        EXPECT_FALSE(fish->IsCollected());
        EXPECT_FALSE(fish->hidden());
        Touch(fish, tobin);
        EXPECT_EQ(Score, 50);
        EXPECT_TRUE(fish->hidden());
        Touch(fish, tobin);  // collected on this load all the same
        EXPECT_EQ(Score, 50);
        // The taking scored but must leave no trace in the table, not even at a neighbouring
        // entry.
        for (size_t i = 0; i < CPickupCollectedTable::kSize; ++i)
            ASSERT_EQ(PickupCollectedTable.data()[i], 0) << i;
        EXPECT_TRUE(mTrace.contains("ERROR: FISH has pickup index " + std::to_string(c.index) +
                                    " outside the table; not stored"));
        level->PostLoad();
        fish->PostLoad();
        EXPECT_FALSE(fish->hidden());  // back on the next load
        delete fish;
        // One case sets CurrentGame to null, so the level game is put back before the next row.
        CurrentGame = level;
    }
}
