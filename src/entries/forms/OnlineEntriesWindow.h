#pragma once
// Online entries: ask the online entries service for the current
// competition's entries, download them, preview those not yet stored,
// propose numbers for them and store them on request.
// Window form "frmonlinereg": its objectName, by which the tests find it.

#include "entries/OnlineEntries.h"
#include "platform/Ftp.h"
#include "ui/forms/ChildWindow.h"

#include <atomic>
#include <functional>
#include <future>
#include <memory>
#include <vector>

class QGroupBox;
class QLabel;
class QLineEdit;
class QProgressBar;
class QPushButton;
class QTableWidget;
class QTimer;

namespace tr::entries {

class OnlineEntriesWindow : public tr::ui::ChildWindow {
    Q_OBJECT
public:
    explicit OnlineEntriesWindow(QWidget *parent = nullptr);
    ~OnlineEntriesWindow() override;

    // Starts a check and returns at once: the request and the transfer run
    // off the window's thread, and the check ends by itself later (checking()).
    void checkClicked();
    void loadClicked();
    // Stops a check under way; the server's file and the local copy stay as they were.
    void cancelClicked();

    // A check is under way: Check is disabled and the window stays open.
    bool checking() const { return busy_; }

    // The entries shown in the preview, in its row order.
    const std::vector<OnlineEntry> &previewEntries() const { return shown_; }
    // The entries file of the last check.
    const QString &entriesFilePath() const { return entriesPath_; }
    Ftp *ftp() const { return ftp_.get(); }

protected:
    void onLoad() override;
    bool onUnload() override;

private:
    // Starts the request and the transfer; false when the check ended at
    // once (the user has been told).
    bool fetchOnlineEntries();
    // Shows how far the transfer is, and ends the check once it is done.
    void pollFetch();
    // What the transfer ended with: true when there are entries to show.
    bool fetchEnded(const FetchResult &result);
    // Runs the start or the end of a check; a failure there is told, the
    // progress hidden.
    void checkStep(const std::function<void()> &step);
    void checkDone();
    void loadEntriesFile();
    void hideStepTwo();
    void showStepTwo();

    QLabel *stepOneLabel_;
    QPushButton *checkButton_;
    QLabel *statusLabel_;
    QLabel *stepTwoLabel_;
    QLineEdit *firstNumberEdit_;
    QPushButton *loadButton_;
    QPushButton *cancelButton_;
    QProgressBar *progressBar_;
    QGroupBox *previewFrame_;
    QTableWidget *previewGrid_;

    std::unique_ptr<Ftp> ftp_;
    QString entriesPath_;
    std::vector<OnlineEntry> shown_;
    // Lines of the entries file, after its heading, from an earlier download;
    // or, after a failed transfer, the whole file is.
    int earlierLines_ = 0;
    bool earlierOnly_ = false;
    bool busy_ = false;
    // Set by Cancel, read by the transfer's thread.
    std::atomic<bool> cancel_{false};
    // The transfer's progress, written by its thread.
    std::atomic<int> step_{0};
    std::atomic<qint64> received_{-1}, total_{0};
    QTimer *poll_ = nullptr;
    // The check under way; last, so it has ended before anything it uses goes.
    std::future<FetchResult> running_;
};

} // namespace tr::entries
