#pragma once

#include <QString>

namespace corvane {

// Text from windows, desktop entries or group names, made safe to print on a terminal:
// control characters (which could move the cursor, retitle the terminal, clear it, or
// fake a line of output) are written as escapes — \n, \t, \r, \xHH — and a backslash as
// \\, so every printed line is one line of the text's own.
inline QString terminalSafe(const QString& text) {
    QString out;
    out.reserve(text.size());
    for (const QChar c : text) {
        if (c == u'\\')
            out += QLatin1String("\\\\");
        else if (c == u'\n')
            out += QLatin1String("\\n");
        else if (c == u'\t')
            out += QLatin1String("\\t");
        else if (c == u'\r')
            out += QLatin1String("\\r");
        else if (c.category() == QChar::Other_Control) // C0, DEL and C1: all below 0x100
            out += QStringLiteral("\\x%1").arg(uint(c.unicode()), 2, 16, QLatin1Char('0'));
        else
            out += c;
    }
    return out;
}

} // namespace corvane
