#include "platform/random.h"

#include <gtest/gtest.h>

#include <vector>

namespace
{

// The lessons' way of restarting the generator for a stored seed.
void seedRandom(int seed)
{
    pf::Rnd(-2);
    pf::Randomize(seed);
}

std::vector<float> draws(int count)
{
    std::vector<float> values;
    for (int i = 0; i < count; ++i)
        values.push_back(pf::Rnd());
    return values;
}

class RandomTest : public testing::Test
{
  protected:
    void SetUp() override { saved_ = pf::RandomState(); }
    void TearDown() override { pf::SetRandomState(saved_); }

  private:
    uint32_t saved_ = 0;
};

TEST_F(RandomTest, GeneratorFollowsTheLinearCongruentialSequence)
{
    pf::SetRandomState(0x50000); // the state the program starts with
    EXPECT_FLOAT_EQ(pf::Rnd(), 0.7055475f);
    EXPECT_FLOAT_EQ(pf::Rnd(), 0.533424f);
    EXPECT_FLOAT_EQ(pf::Rnd(), 0.5795186f);

    // Restarting from a negative argument fixes the sequence whatever came before.
    EXPECT_FLOAT_EQ(pf::Rnd(-1), 0.224007f);
    EXPECT_EQ(pf::RandomState(), 0x395886u);
    draws(17);
    EXPECT_FLOAT_EQ(pf::Rnd(-1), 0.224007f);
}

TEST_F(RandomTest, ArgumentZeroRepeatsTheLastValue)
{
    const float last = pf::Rnd();
    EXPECT_EQ(pf::Rnd(0), last);
    EXPECT_EQ(pf::Rnd(0), last);
    const float next = pf::Rnd(1);
    EXPECT_NE(next, last);
    EXPECT_EQ(pf::Rnd(0), next);
}

TEST_F(RandomTest, ValuesAreTwentyFourBitFractionsInTheUnitInterval)
{
    seedRandom(123);
    for (float v : draws(10000)) {
        ASSERT_GE(v, 0.0f);
        ASSERT_LT(v, 1.0f);
        ASSERT_EQ(v * 16777216.0f, static_cast<float>(static_cast<uint32_t>(v * 16777216.0f)));
    }
}

TEST_F(RandomTest, RandomizeKeepsTheLowByteOfTheState)
{
    // The seed goes into bits 8 to 23; bits 0 to 7 stay.
    for (uint32_t state : {0x000000u, 0xABCDEFu, 0xFFFFFFu}) {
        for (double seed : {0.0, 1.0, -7.0, 32766.0, 54321.25}) {
            pf::SetRandomState(state);
            pf::Randomize(seed);
            EXPECT_EQ(pf::RandomState() & 0xFFu, state & 0xFFu) << seed;
            EXPECT_LE(pf::RandomState(), 0xFFFFFFu);
        }
    }
    // Seeds differing in the high bits of the float give different states.
    pf::SetRandomState(0);
    pf::Randomize(1.0);
    const uint32_t one = pf::RandomState();
    pf::Randomize(2.0);
    EXPECT_NE(pf::RandomState(), one);
}

TEST_F(RandomTest, TheSameSeedGivesTheSameDrawsWhateverCameBefore)
{
    for (int seed : {0, 1, 2, 77, 1234, 32766, -5}) {
        seedRandom(seed);
        const std::vector<float> reference = draws(100);

        // Other draws, other seeds and a clock reseed before: the sequence is the same.
        for (int priorDraws : {0, 1, 13, 1000}) {
            pf::Randomize(seed * 31 + priorDraws + 0.5);
            draws(priorDraws);
            seedRandom(seed);
            EXPECT_EQ(draws(100), reference) << "seed " << seed << ", " << priorDraws;
        }
        pf::RandomizeFromClock();
        pf::Rnd(-9);
        seedRandom(seed);
        EXPECT_EQ(draws(100), reference) << "seed " << seed << " after a clock reseed";
    }
}

TEST_F(RandomTest, DifferentSeedsGiveDifferentDraws)
{
    seedRandom(10);
    const std::vector<float> ten = draws(20);
    seedRandom(11);
    EXPECT_NE(draws(20), ten);
}

} // namespace
