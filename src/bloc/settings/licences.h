#pragma once

// The open-source packages Telvoy is built with, as the About page's
// "Licenses" list shows them: one entry per package, in this order.

#include <QString>
#include <QVariantList>

#include <vector>

namespace tvy {

struct Licence {
    QString name;
    QString description;
    QString version;
    // The licence text's resource (":/assets/licenses/...").
    QString textFile;
};

const std::vector<Licence>& licenceTable();

// A card's title: the name with its first letter in upper case (a digit or
// a symbol stays as it is).
QString licenceTitle(const QString& name);

// The entries for the pages: "title", "description", "version", "text".
QVariantList licenceEntries();

} // namespace tvy
