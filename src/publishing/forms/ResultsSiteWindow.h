#pragma once
// The results web-site export window: tick events and Go writes the site
// into the data folder's "Html" folder.
// Window form "frmBirlwick": its objectName, by which the tests find it.

#include "publishing/forms/EventCheckList.h"

namespace tr::publishing {

class ResultsSiteWindow : public EventCheckList {
    Q_OBJECT
public:
    explicit ResultsSiteWindow(QWidget *parent = nullptr);

protected:
    bool writeSite(const QStringList &codes, const Progress &progress, ExportReport &report) override;
};

} // namespace tr::publishing
