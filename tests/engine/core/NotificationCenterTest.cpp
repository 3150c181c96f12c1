// Notification centre: synchronous delivery, and observers added or removed while a post runs.
#include "NotificationCenter.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

using eng::NotificationCenter;

class NotificationCenterTest : public ::testing::Test {
  protected:
    void TearDown() override {
        for (int* t : {&a, &b, &c})
            nc->removeAllObservers(t);
    }
    NotificationCenter* nc = NotificationCenter::getInstance();
    int a = 0, b = 0, c = 0;
    std::vector<std::string> log;
};

TEST_F(NotificationCenterTest, DeliversToObserversOfTheNameInOrder) {
    nc->addObserver(&a, "N", [&](eng::Ref*) { log.push_back("a"); });
    nc->addObserver(&b, "N", [&](eng::Ref*) { log.push_back("b"); });
    nc->addObserver(&c, "other", [&](eng::Ref*) { log.push_back("c"); });
    nc->addObserver(&a, "N", [&](eng::Ref*) { log.push_back("a2"); }); // replaces a's first
    nc->postNotification("N");
    EXPECT_EQ(log, (std::vector<std::string>{"b", "a2"}));
    EXPECT_EQ(nc->observerCount("N"), 2);
    nc->removeObserver(&b, "N");
    nc->removeAllObservers(&a);
    EXPECT_EQ(nc->observerCount("N"), 0);
    EXPECT_EQ(nc->observerCount("other"), 1);
}

TEST_F(NotificationCenterTest, ChangesDuringAPostAreSafe) {
    // a removes itself and b; c, added during the post, hears only the next one.
    nc->addObserver(&a, "N", [&](eng::Ref*) {
        log.push_back("a");
        nc->removeObserver(&a, "N");
        nc->removeObserver(&b, "N");
        nc->addObserver(&c, "N", [&](eng::Ref*) { log.push_back("c"); });
    });
    nc->addObserver(&b, "N", [&](eng::Ref*) { log.push_back("b"); });
    nc->postNotification("N");
    nc->postNotification("N");
    EXPECT_EQ(log, (std::vector<std::string>{"a", "c"}));
}
