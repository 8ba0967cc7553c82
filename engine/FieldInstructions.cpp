/*
 * Turns one variable into one result field: the argument's reference picks the variable, the table
 * entry shapes its text, and the marker comes last, so a line without a reference touches neither
 * box nor marker.
 */
#include "engine/FieldInstructions.h"

#include "engine/Interpreter.h"
#include "engine/ScriptText.h"

namespace sv {

void FieldInstructions::write(Interpreter& ip, const FieldWriterEntry& field) {
    std::optional<int> n;
    if (!ip.singleReference(ip.argument(), n)) return;
    if (n) {
        QByteArray value = ip.state().vars[*n];
        if (field.newlineToBreak)
            value = ScriptText::replaceAll(value, "#NEWLINE#", "\r\n", ip.maxText());
        value = ScriptText::trimSpaces(value);
        QString text = ScriptText::decode(value);
        if (field.append) {
            const QString box = ip.host().fieldText(field.field);
            // With separator "," a box holding "A" and the value "B" give "A,B"; an empty box
            // takes the value and firstSuffix instead. The suffix follows in both cases.
            text = box.isEmpty() ? text + ScriptText::decode(field.firstSuffix)
                                 : box + ScriptText::decode(field.separator) + text;
            text += ScriptText::decode(field.suffix);
        }
        ip.chargeWork(text.size());
        ip.host().setFieldText(field.field, text);
    } else if (!field.markWhenUnread) {
        return;
    }
    ip.host().setMarker(field.marker);
}

}  // namespace sv
