#include "core/startup/Senha.h"
#include "framework/text/Win1252.h"

namespace core {
namespace {
QString shifted(const QString& texto, int delta)
{
    QString out(texto.size(), Qt::Uninitialized);
    for (qsizetype i = 0; i < texto.size(); ++i)
        out[i] = QChar(static_cast<char16_t>(texto[i].unicode() + delta));
    return out;
}
}  // namespace

QString CodificaSenha(const QString& texto, int chave) { return shifted(texto, chave); }
QString DecodificaSenha(const QString& texto, int chave) { return shifted(texto, -chave); }

QString senhaEmMaiusculas(const QString& texto)
{
    QString out;
    out.reserve(texto.size());
    for (QChar c : texto) {
        const QString upper = QString(c).toUpper();
        out += (upper.size() == 1 && fw::win1252::canEncode(upper)) ? upper : QString(c);
    }
    return out;
}

}  // namespace core
