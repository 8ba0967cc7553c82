/*
 * Converts a form's controls between JSON and a list of declarations. Reading checks each control
 * and throws on the first bad one, so a caller gets the whole form or nothing. Writing leaves out
 * values that reading would fill in by default. The list keeps its order in both directions, which
 * matters to FormHost, where a container must come before the controls in it.
 */
#include "controls/host/FormData.h"

#include "core/Error.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

namespace sv {

namespace {

// A control may lie anywhere a window can reach and be as large as a screen of today or
// tomorrow; anything beyond is damaged data (and would ask for gigabytes of back buffer).
constexpr int kMaxTwips = 16384 * 15;

[[noreturn]] void fail(const QString& text) {
    throw Error(5, text.toStdString(), errorSource("FormData"));
}

// A missing or non-numeric value counts as 0, and fractions are cut, so 120.9 gives 120. The range
// test is negated so that NaN fails too, and it runs before the cast because an out-of-range
// double has no defined int value.
int twipsValue(const QJsonObject& o, const char* key, int low, const QString& control) {
    const double v = o.value(key).toDouble(0);
    if (!(v >= low && v <= kMaxTwips))
        fail(QStringLiteral("The %1 of control %2 is out of range").arg(QString::fromLatin1(key), control));
    return int(v);
}

}  // namespace

FormData FormData::fromJson(const QByteArray& json) {
    QJsonParseError error{};
    const QJsonDocument doc = QJsonDocument::fromJson(json, &error);
    if (error.error != QJsonParseError::NoError || !doc.isObject())
        fail(QStringLiteral("Form data is not valid: %1").arg(error.errorString()));
    FormData form;
    // A missing "controls" array gives an empty form, not an error.
    for (const QJsonValue& item : doc.object().value("controls").toArray()) {
        const QJsonObject o = item.toObject();
        ControlDeclaration d;
        d.name = o.value("name").toString();
        d.classRef = o.value("class").toString();
        if (d.name.isEmpty() || d.classRef.isEmpty()) fail(QStringLiteral("A control of the form has no name or class"));
        // Left and top may be negative, down to -245760; width and height start at 0.
        d.twips = QRect(twipsValue(o, "left", -kMaxTwips, d.name), twipsValue(o, "top", -kMaxTwips, d.name),
                        twipsValue(o, "width", 0, d.name), twipsValue(o, "height", 0, d.name));
        d.toolTip = o.value("toolTip").toString();
        d.container = o.value("container").toString();
        d.visible = o.value("visible").toBool(true);
        // An empty "properties" object still sets hasBag, so the control is loaded rather than
        // initialised as new.
        if (o.value("properties").isObject()) {
            d.hasBag = true;
            d.bag = PropertyBag::fromJson(o.value("properties").toObject());
        }
        form.controls.append(d);
    }
    return form;
}

QByteArray FormData::toJson() const {
    QJsonArray list;
    for (const ControlDeclaration& d : controls) {
        QJsonObject o{{"name", d.name}, {"class", d.classRef}, {"left", d.twips.x()}, {"top", d.twips.y()},
                      {"width", d.twips.width()}, {"height", d.twips.height()}};
        if (!d.toolTip.isEmpty()) o.insert("toolTip", d.toolTip);
        if (!d.container.isEmpty()) o.insert("container", d.container);
        if (!d.visible) o.insert("visible", false);
        // Written whenever there is a bag, even an empty one, to keep that distinction on the next
        // read.
        if (d.hasBag) o.insert("properties", d.bag.toJson());
        list.append(o);
    }
    return QJsonDocument(QJsonObject{{"controls", list}}).toJson();
}

}  // namespace sv
