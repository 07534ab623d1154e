#include "toolkit/app/OMediaFramePacer.h"

#include <gtest/gtest.h>

namespace {
constexpr int64_t kMs = 1'000'000;
constexpr int64_t k60 = 1'000'000'000 / 60;

// Runs passes of `workNs` each whose sleeps run `oversleepNs` long; returns the mean interval
// between pass starts over `passes`.
double MeanPeriod(int refreshHz, bool displayPaced, int64_t workNs, int64_t oversleepNs, int passes)
{
    OMediaFramePacer pacer;
    int64_t t = 1'000'000'000;
    const int64_t first = t;
    for (int i = 0; i < passes; ++i) {
        const int64_t start = t;
        t += workNs;
        const int64_t wait = pacer.wait_after_pass(start, t, displayPaced, refreshHz);
        EXPECT_GE(wait, 0);
        t += wait > 0 ? wait + oversleepNs : 0;
    }
    return double(t - first) / passes;
}
}  // namespace

TEST(FramePacer, passesStartOneRefreshApartWhateverTheWorkAndTheSleepsOvershoot)
{
    struct Row {
        int refreshHz;
        bool displayPaced;  // the swap says it waits, but returns at once (a virtual display)
        int64_t work, oversleep;
        double period;
    };
    for (const Row& r : {Row{60, false, 5 * kMs, 0, double(k60)}, Row{60, false, 5 * kMs, kMs, double(k60)},
                         Row{0, false, 2 * kMs, kMs / 2, double(k60)}, Row{75, false, 4 * kMs, kMs, 1e9 / 75},
                         Row{60, true, 3 * kMs, kMs, double(k60)}, Row{144, false, 1 * kMs, 0, 1e9 / 144}}) {
        SCOPED_TRACE(std::to_string(r.refreshHz) + " Hz, oversleep " + std::to_string(r.oversleep));
        EXPECT_NEAR(MeanPeriod(r.refreshHz, r.displayPaced, r.work, r.oversleep, 600), r.period, 0.01 * kMs);
    }
}

TEST(FramePacer, aSwapThatWaitedForTheDisplayIsNotWaitedForAgain)
{
    OMediaFramePacer pacer;
    int64_t t = 1'000'000'000;
    for (int i = 0; i < 10; ++i) {
        const int64_t start = t;
        t += k60 - 100'000;  // the pass, its swap held to the refresh
        EXPECT_EQ(pacer.wait_after_pass(start, t, true, 60), 0);
    }
}

TEST(FramePacer, aPassLongerThanAFrameIsFollowedByOrdinaryFramesNotABurst)
{
    OMediaFramePacer pacer;
    int64_t t = 1'000'000'000;
    auto pass = [&](int64_t work) {
        const int64_t start = t;
        t += work;
        return pacer.wait_after_pass(start, t, false, 60);
    };
    t += pass(2 * kMs);
    EXPECT_EQ(pass(500 * kMs), 0);  // a level load
    const int64_t afterLoad = pass(2 * kMs);
    EXPECT_EQ(afterLoad, k60 - 2 * kMs);
    t += afterLoad;
    // A pass a little late is made up within the grid.
    EXPECT_EQ(pass(20 * kMs), 0);
    EXPECT_EQ(pass(2 * kMs), 2 * k60 - 22 * kMs);
}

TEST(FramePacer, periodsOfTheRefreshRates)
{
    EXPECT_EQ(OMediaFramePacer::period_ns(60), k60);
    EXPECT_EQ(OMediaFramePacer::period_ns(0), k60);
    EXPECT_EQ(OMediaFramePacer::period_ns(-5), k60);
    EXPECT_EQ(OMediaFramePacer::period_ns(120), 1'000'000'000 / 120);
}
