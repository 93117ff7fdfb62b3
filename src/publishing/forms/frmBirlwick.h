#pragma once
// The results web-site export window: tick events and Go writes the site
// into the data folder's "Html" folder.

#include "publishing/forms/EventCheckList.h"

namespace tr::publishing {

class frmBirlwick : public EventCheckList {
    Q_OBJECT
public:
    explicit frmBirlwick(QWidget *parent = nullptr);

protected:
    bool Write_Site(const QStringList &codes, const Progress &progress, ExportReport &report) override;
};

} // namespace tr::publishing
