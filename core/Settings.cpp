#include "core/Settings.h"

#include "core/Globale.h"
#include "core/LayoutSource.h"
#include "core/Services.h"
#include "core/Utility.h"

#include <QDir>
#include <QLocale>
#include <QSettings>
#include <QStandardPaths>

#include <cmath>
#include <functional>
#include <limits>
#include <optional>

namespace sv {

const QString Settings::kDefaultOrder = QStringLiteral(
    "1|7|8|3|2|4|6|5|9|10|11|12|13|14|15|16|17|18|19|20|21|22|23|24|25|26|27|28|29|30|31|32|33|34|35|36|");
const QString Settings::kDefaultWidths = QStringLiteral(
    "1|98|97|144|154|167|77|56|82|59|64|64|43|192|128|76|64|54|50|63|128|192|64|64|50|80|128|192|64|64|140|192|128|192|64|64|");
const QString Settings::kDefaultVisible = QStringLiteral(
    "1|0|1|1|1|1|1|1|0|1|0|0|0|0|0|0|0|1|1|0|0|0|0|0|0|0|0|0|0|0|1|0|0|0|0|0|");
const QString Settings::kMissingDatabaseTail = QStringLiteral("Doesn't exist, will be loaded the Example Database");

namespace {

LayoutSource* g_layout = nullptr;
const QString kAbsent = QStringLiteral("1");

QString key(const char* name) { return QString::fromLatin1(Settings::kSection) + '/' + QLatin1String(name); }

QString readValue(QSettings& store, const char* name) {
    const QVariant v = store.value(key(name), kAbsent);
    // A value holding a comma comes back from the INI reader as a list; join it back.
    if (v.typeId() == QMetaType::QStringList) return v.toStringList().join(',');
    return v.toString();
}

// Text to a whole number: blanks around are dropped and decimals rounded half to even (the
// program's one rule for halves), so a value edited by hand with a blank or a fraction still
// gives a position; anything else is no number.
std::optional<std::int32_t> wholeNumber(const QString& text) {
    bool ok = false;
    const double d = QLocale::c().toDouble(text.trimmed(), &ok);
    if (!ok || !std::isfinite(d)) return std::nullopt;
    const double r = std::nearbyint(d);  // default rounding mode: half to even
    if (r < std::numeric_limits<std::int32_t>::min() || r > std::numeric_limits<std::int32_t>::max())
        return std::nullopt;
    return std::int32_t(r);
}

QString columnListOrDefault(const QString& stored, const QString& fallback) {
    return (stored == kAbsent || stored.size() < 2) ? fallback : stored;
}

// Sets a value only when the store does not already hold that very text: a close that changes
// nothing leaves the file as it was (its bytes, its time), instead of writing it out again.
void put(QSettings& store, const char* name, const QString& value) {
    if (store.contains(key(name)) && readValue(store, name) == value) return;
    store.setValue(key(name), value);
}

// "4815" for whole positions, the shortest exact decimals otherwise.
QString realText(double v) { return QLocale::c().toString(v, 'g', QLocale::FloatingPointShortest); }

template <typename F>
void step(F&& f) {
    try {
        f();
    } catch (...) {
        // A failing step is passed over; the next one runs.
    }
}

}  // namespace

QString Settings::filePath() {
    QString base = qEnvironmentVariable("XDG_CONFIG_HOME");
    if (base.isEmpty() || !QDir::isAbsolutePath(base)) base = QDir::homePath() + QStringLiteral("/.config");
    return base + QStringLiteral("/Sonavelle/Sonavelle.ini");
}

QString Settings::option(const char* key) {
    QSettings store(filePath(), QSettings::IniFormat);
    store.beginGroup(QString::fromLatin1(kSection));
    return store.value(QString::fromLatin1(key)).toString().trimmed();
}

QString Settings::exampleDatabasePath() { return globale().appFolder + QStringLiteral("/database/example.mdb"); }

void Settings::setLayoutSource(LayoutSource* source) { g_layout = source; }
LayoutSource* Settings::layoutSource() { return g_layout; }

void Settings::load() {
    Globale& g = globale();
    QSettings store(filePath(), QSettings::IniFormat);

    g.splitterV = wholeNumber(readValue(store, "BARRAV")).value_or(0);
    g.splitterH = wholeNumber(readValue(store, "BARRAH")).value_or(0);

    const QString order = readValue(store, "LABELGRIGLIA");
    const QString widths = readValue(store, "WIDTHGRIGLIA");
    const QString visible = readValue(store, "VISIBLEGRIGLIA");

    g.databasePath = readValue(store, "DATABASEFILE");
    if (g.databasePath == kAbsent || g.databasePath.isEmpty()) g.databasePath = exampleDatabasePath();
    if (!fileExists(g.databasePath)) {
        services().message(QStringLiteral("The database ") + g.databasePath + QStringLiteral("\r\n\r\n") +
                           kMissingDatabaseTail);
        g.databasePath = exampleDatabasePath();
    }

    if (g.splitterV == 1) g.splitterV = kDefaultSplitterV;
    if (g.splitterH == 1) g.splitterH = kDefaultSplitterH;

    g.gridColumnOrder = columnListOrDefault(order, kDefaultOrder);
    g.gridColumnWidths = columnListOrDefault(widths, kDefaultWidths);
    g.gridColumnVisible = columnListOrDefault(visible, kDefaultVisible);
}

void Settings::save() {
    try {
        Globale& g = globale();
        QSettings store(filePath(), QSettings::IniFormat);
        LayoutSource* layout = g_layout;

        if (layout) {
            step([&] { put(store, "BARRAV", realText(layout->verticalSplitterLeft())); });
            step([&] { put(store, "BARRAH", realText(layout->horizontalSplitterTop())); });
        }
        step([&] { put(store, "DATABASEFILE", g.databasePath); });

        // Each list is taken whole from the grid or not at all, so a grid that fails half-way
        // never leaves a cut list behind.
        const auto collect = [&](const std::function<QString(int)>& entry) {
            QString list;
            const int total = layout->gridColumnTotal();
            for (int i = 1; i <= total; ++i) list += entry(i) + '|';
            return list;
        };
        if (layout) {
            step([&] { g.gridColumnOrder = collect([&](int i) { return QString::number(layout->gridColumnPlace(i)); }); });
            step([&] { g.gridColumnWidths = collect([&](int i) { return QString::number(layout->gridColumnPixels(i)); }); });
            step([&] {
                g.gridColumnVisible = collect([&](int i) { return QString(layout->gridColumnShown(i) ? "1" : "0"); });
            });
        }
        step([&] { put(store, "LABELGRIGLIA", g.gridColumnOrder); });
        step([&] { put(store, "WIDTHGRIGLIA", g.gridColumnWidths); });
        step([&] { put(store, "VISIBLEGRIGLIA", g.gridColumnVisible); });
        if (layout) step([&] { layout->setGridColumnShown(1, true); });

        // The process may end a moment later: the values go to disk now.
        store.sync();
    } catch (...) {
        // Callers rely on the save returning normally whatever fails inside.
    }
}

}  // namespace sv
