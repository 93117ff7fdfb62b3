#pragma once
// The HTML results pages window: tick events, optionally choose where the
// pages go (tr::app::Html_Base_Folder, kept for the whole run, whichever
// opening of the window chose it), and Go writes them.
// Window form "FrmHTML2": its objectName, by which the tests find it.

#include "publishing/forms/EventCheckList.h"

#include <functional>

namespace tr::publishing {

class ResultsPagesWindow : public EventCheckList {
    Q_OBJECT
public:
    explicit ResultsPagesWindow(QWidget *parent = nullptr);

    // The folder picker (start folder, owner, title) -> chosen folder, or an
    // empty text when cancelled. Tests replace it.
    using FolderPicker = std::function<QString(const QString &, QWidget *, const QString &)>;
    void setFolderPicker(FolderPicker picker) { picker_ = std::move(picker); }

    void browseClicked();

protected:
    bool writeSite(const QStringList &codes, const Progress &progress, ExportReport &report) override;

private:
    FolderPicker picker_;
    QPushButton *browseButton_ = nullptr;
};

} // namespace tr::publishing
