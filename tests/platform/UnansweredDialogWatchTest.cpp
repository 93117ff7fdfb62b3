// The shared test main's watch: a modal window nobody in the test answers
// fails the running test, naming the window, and is closed, so the test
// goes on rather than waits for ever.
#include "TestRun.h"

#include <QDialog>
#include <QMessageBox>
#include <QTimer>

#include <functional>
#include <memory>

#include <gtest/gtest-spi.h>
#include <gtest/gtest.h>

namespace {

// The limit shortened while it lives, so the watch's test takes a moment.
struct ShortLimit {
    explicit ShortLimit(qint64 ms) : kept(trtest::unansweredLimitMs()) { trtest::setUnansweredLimitMs(ms); }
    ~ShortLimit() { trtest::setUnansweredLimitMs(kept); }
    ShortLimit(const ShortLimit &) = delete;
    ShortLimit &operator=(const ShortLimit &) = delete;
    qint64 kept;
};

// Runs `modal` as nobody answers it; a watch that never closes it meets a
// fallback far later, so this test fails rather than waits.
int runUnanswered(QDialog &modal) {
    QTimer fallback;
    fallback.setSingleShot(true);
    QObject::connect(&fallback, &QTimer::timeout, &modal, [&modal] { modal.done(7); });
    fallback.start(20000);
    return modal.exec();
}

} // namespace

TEST(UnansweredDialogWatch, WaitsThirtySecondsForATestToAnswer) {
    EXPECT_EQ(trtest::unansweredLimitMs(), 30000);
}

TEST(UnansweredDialogWatch, AModalWindowNobodyAnswersFailsItsTestAndIsClosed) {
    const ShortLimit limit(300);
    struct Case {
        const char *what;
        std::function<std::unique_ptr<QDialog>()> make;
        const char *named;
    };
    const Case cases[] = {
        {"a dialog",
         [] {
             auto d = std::make_unique<QDialog>();
             d->setWindowTitle(QStringLiteral("Nobody Answers"));
             return d;
         },
         "QDialog \"Nobody Answers\""},
        {"a message box",
         [] {
             return std::make_unique<QMessageBox>(QMessageBox::Question, QStringLiteral("Save Changes Confirmation"),
                                                  QStringLiteral("Do you want to save your changes? "),
                                                  QMessageBox::Yes | QMessageBox::No);
         },
         "\"Save Changes Confirmation\": Do you want to save your changes? "},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        const std::unique_ptr<QDialog> modal = c.make();
        int result = 0;
        EXPECT_NONFATAL_FAILURE(result = runUnanswered(*modal), c.named);
        EXPECT_EQ(result, -1) << "closed by the fallback, not the watch";
        EXPECT_FALSE(modal->isVisible());
    }
}
