#include "DockModelFixture.h"

#include <random>

namespace corvane {
namespace {

using namespace std::chrono_literals;

// Fixed ids let a test compare the stored "activeGroup" string with a known group. The bundle ids
// are those launched in SetUp, so both members are running.
const AppGroup kWork{*Uuid::parse("11111111-1111-4111-8111-111111111111"),
                     "Work",
                     {"mail", "calendar"},
                     std::nullopt};
// Shares no application with kWork, so a switch between the two has to hide both members of the
// group left behind.
const AppGroup kPersonal{*Uuid::parse("22222222-2222-4222-8222-222222222222"),
                         "Personal",
                         {"music", "browser"},
                         std::nullopt};
// A group without members offers no front candidate, which sends the switch down the path where
// hiding cannot wait for an open to complete.
const AppGroup kEmpty{
    *Uuid::parse("33333333-3333-4333-8333-333333333333"), "Empty", {}, std::nullopt};

class DockModelSwitch : public DockModelFixture {
protected:
    // The groups are stored and the applications launched before makeModel(), so the model starts
    // with them in place. The storing order gives the indexes used with select(): 0 is Work, 1
    // Personal, 2 Empty. Expected hide lists follow the launch order below.
    void SetUp() override {
        storeGroups({kWork, kPersonal, kEmpty});
        mail = workspace.launch("mail");
        calendar = workspace.launch("calendar");
        music = workspace.launch("music");
        browser = workspace.launch("browser");
        self = workspace.launch("corvane");
        tray = workspace.launch("chat", ActivationPolicy::Accessory);
        makeModel();
    }

    // Lets the switch run its course: the settle delay, the activation, every attempt.
    void finishSwitch() {
        // The opens have to be completed after this step, since the front application is requested
        // at the end of the 120 ms at the latest and there may be nothing pending before.
        scheduler.advance(120ms);
        workspace.completePendingOpens();
        // One second outlasts the attempts at 0, 250 and 500 ms and the giving up at 750 ms.
        scheduler.advance(1s);
    }

    // self is the dock's own process and tray an accessory application; both have to stay on
    // screen whichever group is selected.
    RunningApp mail, calendar, music, browser, self, tray;
};

TEST_F(DockModelSwitch, ShowsTheGroupBringsOneForwardAndHidesTheRest) {
    workspace.hide(mail);
    workspace.requests.clear();

    model->select(0);
    EXPECT_EQ(preferences.string("activeGroup"), QString::fromStdString(kWork.id.string()));
    // Corvane counts as shown too, though unhiding it changes nothing.
    EXPECT_EQ(requested(Kind::Unhide), (std::vector<std::string>{"mail", "calendar", "corvane"}));
    EXPECT_TRUE(broughtForward().empty()) << "the front step waits for windows to settle";

    scheduler.advance(119ms);
    EXPECT_TRUE(broughtForward().empty());
    scheduler.advance(1ms);
    EXPECT_EQ(broughtForward(), (std::vector<std::string>{"mail"}));
    EXPECT_TRUE(requested(Kind::Hide).empty()) << "hiding starts once activation completed";

    workspace.completePendingOpens();
    EXPECT_EQ(requested(Kind::Hide), (std::vector<std::string>{"music", "browser"}));
    scheduler.advance(1s);
    EXPECT_TRUE(visible(mail) && visible(calendar) && visible(self) && visible(tray));
    EXPECT_FALSE(visible(music) || visible(browser));
    EXPECT_TRUE(log.entries.empty());
}

TEST_F(DockModelSwitch, TheFrontStepRunsOnceTheUnhidesLand) {
    model->select(1);
    scheduler.runDue();
    EXPECT_TRUE(broughtForward().empty());
    workspace.confirmUnhides();
    EXPECT_EQ(broughtForward(), std::vector<std::string>{"music"});
    workspace.completePendingOpens();
    EXPECT_EQ(requested(Kind::Hide), (std::vector<std::string>{"mail", "calendar"}));

    // The settle delay's own run of the step finds it done.
    scheduler.advance(120ms);
    EXPECT_EQ(broughtForward(), std::vector<std::string>{"music"});
    EXPECT_EQ(workspace.pendingOpenCount(), 0u);
}

TEST_F(DockModelSwitch, WindowsFocusedWhileRestoringAreNotRememberedAsTheFrontApp) {
    model->select(0);
    finishSwitch();
    workspace.activate(calendar); // the user's choice in Work
    model->select(1);
    finishSwitch();

    workspace.requests.clear();
    model->select(0);
    workspace.activate(mail); // the window manager focuses a window as it restores it
    scheduler.advance(120ms);
    workspace.completePendingOpens();
    workspace.activate(mail); // …or when the active window is minimised
    scheduler.advance(1s);
    EXPECT_EQ(broughtForward(), std::vector<std::string>{"calendar"});

    // Once the front application is up, activations are the user's again.
    workspace.activate(mail);
    workspace.requests.clear();
    model->select(0);
    finishSwitch();
    EXPECT_EQ(broughtForward(), std::vector<std::string>{"mail"});
}

// The front is a window, not only an application: of two terminals (two processes of one
// application) the one the user used comes back in front, also when the user brought it
// forward while the switch before was still hiding.
TEST_F(DockModelSwitch, TheWindowTheUserLeftInFrontComesBackInFront) {
    const RunningApp secondMail = workspace.launch("mail");
    const auto front = [&] {
        const auto window = workspace.frontWindow();
        return window ? window->app.handle : 0;
    };
    model->select(0);
    finishSwitch();
    workspace.activate(secondMail);
    model->select(1);
    finishSwitch();
    model->select(0);
    finishSwitch();
    EXPECT_EQ(front(), secondMail.handle);
    EXPECT_EQ(requested(Kind::ActivateWindow), std::vector<std::string>{"mail"});

    // Brought forward the moment the switch showed the group, while it still hides the rest.
    model->select(0);
    scheduler.advance(120ms);
    workspace.completePendingOpens();
    workspace.activate(calendar);
    scheduler.advance(1s);
    model->select(1);
    finishSwitch();
    model->select(0);
    finishSwitch();
    EXPECT_EQ(front(), calendar.handle);
}

// A window manager that gives the focus to no window, or to one being hidden, as it
// minimises the others: the switch ends by bringing the front app forward again.
TEST_F(DockModelSwitch, TheSwitchEndsWithItsFrontAppInFront) {
    model->select(1);
    scheduler.advance(120ms);
    workspace.completePendingOpens(); // music in front; hiding starts
    workspace.activate(mail);         // the window manager's choice, of the group being hidden
    workspace.hide(mail);
    workspace.requests.clear();
    scheduler.advance(1s);
    workspace.completePendingOpens();
    EXPECT_EQ(broughtForward(), std::vector<std::string>{"music"});
    ASSERT_TRUE(workspace.frontWindow());
    EXPECT_EQ(workspace.frontWindow()->app.handle, music.handle);
}

TEST_F(DockModelSwitch, PrefersTheRememberedFrontAppWhenItHasAWindowOnScreen) {
    model->select(0);
    finishSwitch();
    workspace.activate(calendar); // remembered for Work
    workspace.activate(music);    // not in Work: remembers nothing

    struct Case {
        bool calendarOnScreen;
        std::string front;
    };
    for (const auto& c : {Case{true, "calendar"}, Case{false, "mail"}}) {
        workspace.setOnScreen(calendar, c.calendarOnScreen);
        workspace.requests.clear();
        model->select(0); // re-selecting the active group is a full switch
        finishSwitch();
        EXPECT_EQ(broughtForward(), std::vector<std::string>{c.front});
        EXPECT_EQ(preferences.writes.back(), "activeGroup");
    }
}

TEST_F(DockModelSwitch, ARememberedAppRemovedFromTheGroupIsNotBroughtForward) {
    model->select(0);
    finishSwitch();
    workspace.activate(calendar);
    model->removeApp("calendar", kWork);
    model->select(1);
    finishSwitch();
    workspace.requests.clear();
    model->select(0);
    finishSwitch();
    EXPECT_EQ(broughtForward(), std::vector<std::string>{"mail"});
}

TEST_F(DockModelSwitch, WithNothingOnScreenNothingIsActivatedAndHidingStillRuns) {
    model->select(2);
    scheduler.advance(120ms);
    EXPECT_TRUE(broughtForward().empty());
    EXPECT_EQ(requested(Kind::Hide),
              (std::vector<std::string>{"mail", "calendar", "music", "browser"}));
    EXPECT_TRUE(visible(self) && visible(tray)) << "Corvane and accessory apps are never hidden";
    EXPECT_EQ(requested(Kind::Unhide), std::vector<std::string>{"corvane"});
}

TEST_F(DockModelSwitch, AnOutOfRangeIndexDoesNothing) {
    // Three groups are stored, so the valid indexes are 0 to 2. 3 is the first one past the end.
    for (const int index : {-1, 3, 8}) {
        model->select(index);
        finishSwitch();
    }
    EXPECT_TRUE(workspace.requests.empty());
    EXPECT_FALSE(preferences.contains("activeGroup"));
}

TEST_F(DockModelSwitch, AppsThatRefuseToHideAreRetriedThenLogged) {
    workspace.setRefusesHide(music, true);
    struct Case {
        bool trusted;
    };
    // The order of the rounds matters: the first, without the stronger hide, leaves browser
    // hidden, and the second counts on that in its expected list.
    for (const auto& c : {Case{false}, Case{true}}) {
        accessibility.trusted = c.trusted;
        model->select(0);
        scheduler.advance(120ms);
        // Cleared after the settle delay, so the unhides and the open are gone and only the hiding
        // attempts are counted.
        workspace.requests.clear();
        log.entries.clear();
        workspace.completePendingOpens(); // first attempt, at 0
        scheduler.advance(500ms);         // attempts at 0.25 and 0.5
        // With the stronger hide allowed, the second attempt withdraws it for good.
        // (browser was hidden by the first round and is left alone.)
        if (c.trusted) {
            // Three attempts fall within the 500 ms, yet there are two Hide requests: music was
            // gone by the third, after the single ForceHide.
            EXPECT_EQ(requested(Kind::Hide), (std::vector<std::string>{"music", "music"}));
            EXPECT_EQ(requested(Kind::ForceHide), std::vector<std::string>{"music"});
            scheduler.advance(250ms);
            EXPECT_TRUE(log.entries.empty());
            continue;
        }
        EXPECT_EQ(requested(Kind::Hide),
                  (std::vector<std::string>{"music", "browser", "music", "music"}));
        EXPECT_TRUE(log.entries.empty());
        // The last attempt ran at 500 ms. 249 ms more make 749, still silent; the next millisecond
        // reaches 750, where the switch gives up and logs once.
        scheduler.advance(249ms);
        EXPECT_TRUE(log.entries.empty());
        scheduler.advance(1ms);
        ASSERT_EQ(log.entries.size(), 1u);
        EXPECT_EQ(log.entries[0], (RecordingSystemLog::Entry{SystemLog::Level::Error, "switch",
                                                             "Could not hide: music"}));
        EXPECT_TRUE(requested(Kind::ForceHide).empty());
    }
}

// Y, X and back to Y within the retry interval: the first switch to Y must not go on
// with its attempts beside the third one's.
TEST_F(DockModelSwitch, EveryStepBelongsToItsOwnSwitch) {
    // A refusing mail keeps a switch to Personal retrying, so each such switch that ran to its end
    // would add a log entry of its own.
    workspace.setRefusesHide(mail, true);
    model->select(1);
    scheduler.advance(120ms);
    workspace.completePendingOpens(); // first attempt of the first switch
    scheduler.advance(100ms);
    model->select(0);
    scheduler.advance(50ms);
    // This comes at 270 ms, while the first switch's next attempt is due at 370. Personal is
    // active again by then, so comparing the active group alone could not tell the two switches
    // apart.
    model->select(1);
    finishSwitch();
    workspace.completePendingOpens();
    scheduler.advance(2s);
    EXPECT_EQ(log.entries.size(), 1u) << "only the newest switch gives up on mail";
}

TEST_F(DockModelSwitch, AnAppAddedToTheGroupMidSwitchIsNotHiddenAnyMore) {
    accessibility.trusted = true;
    workspace.setRefusesHide(music, true);
    model->select(0);
    scheduler.advance(120ms);
    workspace.completePendingOpens();
    // Added between the first and second attempts. The second would have used the stronger hide on
    // music, so membership has to be looked up again at each attempt, not fixed when the switch
    // starts.
    model->addApp("music", kWork);
    scheduler.advance(1s);
    EXPECT_TRUE(requested(Kind::ForceHide).empty());
    EXPECT_TRUE(visible(music));
    EXPECT_TRUE(log.entries.empty());
}

// Hidden at the first attempt, back on screen by the second (it maps its windows again):
// the later attempts hide it again, and give up on it out loud.
TEST_F(DockModelSwitch, AnAppThatShowsItselfAgainIsHiddenAgainOrNamed) {
    model->select(0);
    scheduler.advance(120ms);
    workspace.completePendingOpens();
    ASSERT_FALSE(visible(music));
    // Refusal is turned on only now, after the first hide succeeded, so that the later attempts
    // fail.
    workspace.setRefusesHide(music, true);
    workspace.activate(music);
    workspace.requests.clear();
    scheduler.advance(1s);
    // The two requests are the attempts at 250 and 500 ms; browser stayed hidden and is not asked
    // again.
    EXPECT_EQ(requested(Kind::Hide), (std::vector<std::string>{"music", "music"}));
    ASSERT_EQ(log.entries.size(), 1u);
    EXPECT_EQ(log.entries[0].message, "Could not hide: music");
}

TEST_F(DockModelSwitch, AnAppThatQuitsMidSwitchDropsOut) {
    workspace.setRefusesHide(music, true);
    model->select(0);
    scheduler.advance(120ms);
    workspace.completePendingOpens();
    workspace.terminate(music);
    scheduler.advance(1s);
    EXPECT_TRUE(log.entries.empty());
    // One request for music, from the first attempt: the retries skip an application that no
    // longer runs, and it is not reported as a failure.
    EXPECT_EQ(requested(Kind::Hide), (std::vector<std::string>{"music", "browser"}));
}

// A switch starts hiding when its open completes, so an open that can't happen must still call
// back. The installed application's callback waits for completePendingOpens().
TEST_F(DockModelSwitch, OpeningAnUninstalledAppCompletesAtOnce) {
    int completions = 0;
    model->open("not-installed", [&] { ++completions; });
    EXPECT_EQ(completions, 1);
    model->open("music", [&] { ++completions; });
    EXPECT_EQ(completions, 1);
    workspace.completePendingOpens();
    EXPECT_EQ(completions, 2);
}

TEST_F(DockModelSwitch, ASwitchOvertakenWithinTheSettleDelayDoesNothingMore) {
    model->select(1);
    scheduler.advance(60ms);
    model->select(0);
    finishSwitch();
    EXPECT_EQ(broughtForward(), std::vector<std::string>{"mail"});
    EXPECT_EQ(requested(Kind::Hide), (std::vector<std::string>{"music", "browser"}));
}

// However fast the user switches, once the clock runs out exactly the last group's
// applications are on screen, and no phase of an older switch hid any of them.
TEST_F(DockModelSwitch, RapidSwitchingEndsWithTheLastGroupOnScreen) {
    // The fixed seed gives the same sequence on each run, so a failing run number can be
    // reproduced.
    std::mt19937 random(7);
    for (int run = 0; run < 40; ++run) {
        const int switches = 1 + static_cast<int>(random() % 12);
        std::size_t lastSelect = 0;
        int last = 0;
        for (int i = 0; i < switches; ++i) {
            last = static_cast<int>(random() % 3);
            // Taken before select(), so the unhides requested by the last switch itself fall into
            // the range checked below.
            lastSelect = workspace.requests.size();
            model->select(last);
            // 0 to 399 ms spans the settle delay and the first retry, so the next select may land
            // before, between or after the phases of this one.
            scheduler.advance(std::chrono::milliseconds(random() % 400));
            if (random() % 2)
                workspace.confirmUnhides();
            if (random() % 2)
                workspace.completePendingOpens();
        }
        finishSwitch();
        workspace.completePendingOpens();
        // Opens left pending by any switch are completed above, and two more seconds let whatever
        // they started run out before the screen is judged.
        scheduler.advance(2s);

        const AppGroup& final = model->groups()[static_cast<std::size_t>(last)];
        for (const RunningApp& app : {mail, calendar, music, browser}) {
            const bool member = std::count(final.bundleIDs.begin(), final.bundleIDs.end(), *app.id);
            EXPECT_EQ(visible(app), member) << "run " << run << ", " << *app.id;
        }
        // Earlier switches may rightly have hidden these applications; only requests made from the
        // last select on are held against the final group.
        for (std::size_t i = lastSelect; i < workspace.requests.size(); ++i) {
            const auto& request = workspace.requests[i];
            const bool member =
                std::count(final.bundleIDs.begin(), final.bundleIDs.end(), request.id);
            EXPECT_FALSE(member && request.kind == Kind::Hide)
                << "run " << run << ", " << request.id;
        }
    }
}

// Quitting in the middle of a switch: whatever it hid comes back, and none of its later
// steps hides anything more once Corvane is on its way out.
TEST_F(DockModelSwitch, QuittingGivesBackWhatSwitchesHidAndEndsTheSwitchUnderWay) {
    model->select(0);
    finishSwitch();
    ASSERT_FALSE(visible(music) || visible(browser));
    model->select(1);
    scheduler.advance(120ms);
    workspace.requests.clear();

    int done = 0;
    model->giveBackHidden([&] { ++done; });
    EXPECT_EQ(done, 0) << "never within the call";
    EXPECT_FALSE(model->isSwitching());
    workspace.completePendingOpens(); // the front app the switch was waiting for
    scheduler.advance(1ms);
    EXPECT_TRUE(requested(Kind::Hide).empty());
    EXPECT_TRUE(visible(mail) && visible(calendar) && visible(music) && visible(browser));
    workspace.confirmUnhides();
    EXPECT_EQ(done, 1);
    scheduler.advance(2s);
    EXPECT_EQ(done, 1) << "the upper bound finds it done";
    EXPECT_TRUE(requested(Kind::Hide).empty());

    // A desktop that never confirms still lets Corvane quit.
    model->giveBackHidden([&] { ++done; });
    scheduler.advance(999ms);
    EXPECT_EQ(done, 1);
    scheduler.advance(1ms);
    EXPECT_EQ(done, 2);
}

} // namespace
} // namespace corvane
