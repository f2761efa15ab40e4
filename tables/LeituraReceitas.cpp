#include "tables/LeituraReceitas.h"
#include "framework/Error.h"
#include "framework/files/LineReader.h"
#include "framework/files/Workbook.h"
#include "framework/text/Win1252.h"
#include <QDir>
#include <QFile>
#include <QSet>
#include <QStringList>

namespace tables {

QString semBrancosFinais(QString texto)
{
    while (texto.endsWith(QLatin1Char(' '))) texto.chop(1);
    return texto;
}

namespace {

// Splits one record into cells; a quoted cell may hold the separator, doubled quotes and line breaks. `aberta`
// tells whether the record ends inside a quoted cell, so that the next line belongs to it.
QStringList celulas(const QString& linha, QChar separador, bool& aberta)
{
    QStringList saida;
    QString atual;
    bool entreAspas = false;
    for (int i = 0; i < linha.size(); ++i) {
        const QChar c = linha[i];
        if (entreAspas) {
            if (c == QLatin1Char('"')) {
                if (i + 1 < linha.size() && linha[i + 1] == QLatin1Char('"')) {
                    atual += c;
                    ++i;
                } else {
                    entreAspas = false;
                }
            } else {
                atual += c;
            }
        } else if (c == QLatin1Char('"') && atual.isEmpty()) {
            entreAspas = true;
        } else if (c == separador) {
            saida << atual;
            atual.clear();
        } else {
            atual += c;
        }
    }
    saida << atual;
    aberta = entreAspas;
    return saida;
}

}  // namespace

namespace {

// A record kept open this long is no cell of an account, but a quote that never closes.
constexpr qsizetype kMaxRegistro = 64 * 1024;

// The accounts of the file, taken line by line, and what refuses it. A record is one line, or more when a quoted
// cell holds line breaks (Alt+Enter in a spreadsheet's cell), as RFC 4180 writes them.
class LeituraReceitas {
public:
    void acrescenta(const QString& linha, int numero)
    {
        if (aberto_) {
            registro_ += QLatin1Char('\n') + linha;
        } else {
            registro_ = linha;
            inicio_ = numero;
        }
        if (separador_.isNull() && !registro_.trimmed().isEmpty())
            separador_ = registro_.contains(QLatin1Char(';')) ? QLatin1Char(';') : QLatin1Char(',');
        QStringList c = celulas(registro_, separador_.isNull() ? QLatin1Char(',') : separador_, aberto_);
        if (aberto_ && registro_.size() <= kMaxRegistro) return;
        if (aberto_) {
            semFecho_ = inicio_;
            aberto_ = false;
            return;
        }
        numero = inicio_;
        // a line break within a name is the cell's layout, not part of the account's one-line name
        if (c.size() > 1) c[1].replace(QLatin1Char('\n'), QLatin1Char(' '));
        bool vazia = true;
        for (const QString& celula : c) vazia = vazia && celula.trimmed().isEmpty();
        if (vazia) return;
        while (c.size() < 5) c << QString();
        const LinhaReceita conta{numero, c[0], c[1], c[3], c[4]};
        const qsizetype errosAntes = comErro_.size();
        for (const int coluna : {0, 1, 3, 4})
            if (fw::files::isErrorValue(c[coluna]))
                comErro_ << QStringLiteral("%1%2 \"%3\"").arg(QChar(u'A' + coluna)).arg(conta.linha).arg(c[coluna].trimmed());
        if (comErro_.size() > errosAntes) return;
        if (conta.idReceita.trimmed().isEmpty()) {
            semCodigo_ << conta.linha;
            return;
        }
        if (conta.idReceita.size() > 16 || conta.receita.size() > 100 || conta.receitaDe.size() > 16 ||
            conta.receitaPara.size() > 16) {
            longas_ << conta.linha;
            return;
        }
        const QString chave = semBrancosFinais(conta.idReceita);
        if (codigos_.contains(chave)) {
            ++lido_.repetidas;
            return;
        }
        codigos_.insert(chave);
        lido_.contas << conta;
    }
    // A character the database cannot hold, or a byte Windows-1252 leaves without one (a text of another code
    // page): its line is no account.
    void semLugar(const QString& onde) { semLugar_ << onde; }

    // The accounts, or what refuses the file.
    ArquivoReceitas conclui(QStringList& erros) const
    {
        const auto numeros = [](const QList<int>& lista) {
            QStringList s;
            for (int n : lista) s << QString::number(n);
            return s.join(QStringLiteral(", "));
        };
        if (aberto_ || semFecho_ > 0)
            erros << QStringLiteral("aspas abertas na linha %1 não se fecham (uma célula entre aspas termina com outras aspas)")
                         .arg(aberto_ ? inicio_ : semFecho_);
        if (!semCodigo_.isEmpty()) erros << QStringLiteral("código da receita vazio na(s) linha(s) ") + numeros(semCodigo_);
        if (!longas_.isEmpty()) erros << QStringLiteral("valor maior que a coluna na(s) linha(s) ") + numeros(longas_);
        if (!comErro_.isEmpty())
            erros << QStringLiteral("erro da planilha no lugar de um texto na(s) célula(s) ") + comErro_.join(QStringLiteral(", "));
        if (!semLugar_.isEmpty())
            erros << QStringLiteral("texto que o banco de dados não grava (grave o arquivo em Windows-1252 ou UTF-8): ")
                         + semLugar_.join(QStringLiteral("; "));
        return lido_;
    }

private:
    QChar separador_;  // ";" when the first line that holds anything has one, else ","
    QString registro_;     // the record being read, its lines joined by "\n"
    int inicio_ = 0;       // the line it began on
    bool aberto_ = false;  // it ends inside a quoted cell: the next line goes on with it
    int semFecho_ = 0;     // the line of a record whose quotes never closed
    ArquivoReceitas lido_;
    QSet<QString> codigos_;
    QList<int> semCodigo_, longas_;
    QStringList comErro_;   // cells holding a spreadsheet's error: no text of an account
    QStringList semLugar_;
};

// Where the current line holds what the database cannot store: a character Windows-1252 lacks in a UTF-8 text, a
// byte Windows-1252 leaves undefined in a Windows-1252 one ("linha 3, coluna 7, \"Ж\""); empty when nothing.
QString semLugarNoBanco(fw::files::LineReader& leitor)
{
    if (!leitor.isUnicode()) {
        const auto indefinido = leitor.undefinedByte();
        if (indefinido.column == 0) return {};
        return QStringLiteral("linha %1, coluna %2, o byte 0x%3, que o Windows-1252 não define")
            .arg(leitor.number())
            .arg(indefinido.column)
            .arg(QString::number(indefinido.byte, 16).toUpper());
    }
    const fw::win1252::Missing falta = fw::win1252::firstMissing(leitor.line());
    if (falta.column == 0) return {};
    return QStringLiteral("linha %1, coluna %2, \"%3\"").arg(leitor.number()).arg(falta.column).arg(falta.character);
}

}  // namespace

ArquivoReceitas LeArquivoReceitas(const QString& caminho)
{
    const QString mostrado = QDir::toNativeSeparators(caminho);
    QFile arquivo(caminho);
    if (!arquivo.exists()) throw fw::Error(QStringLiteral("Atenção, arquivo não encontrado:\r%1").arg(mostrado));
    if (!arquivo.open(QIODevice::ReadOnly))
        throw fw::Error(QStringLiteral("Atenção, não foi possível ler o arquivo:\r%1\r%2").arg(mostrado, arquivo.errorString()));
    arquivo.close();
    LeituraReceitas leitura;
    QStringList erros;
    try {
        // Read as every text is (LineReader): UTF-8 or Windows-1252, the byte-order mark, any line ends, the
        // end-of-file mark, a line at a time; and UTF-16, as Notepad saves a clerk's list as "Unicode".
        fw::files::LineReader leitor(caminho, fw::files::LineReader::defaultMaxLineBytes, -1,
                                     fw::files::LineReader::Utf16::Read);
        while (erros.isEmpty() && leitor.next()) {
            if (leitor.lineLooksBinary()) erros << QStringLiteral("o arquivo não é um texto (linha %1)").arg(leitor.number());
            else if (const QString onde = semLugarNoBanco(leitor); !onde.isEmpty()) leitura.semLugar(onde);
            else leitura.acrescenta(leitor.line(), leitor.number());
        }
    } catch (const fw::Error& erro) {
        erros << erro.message();
    }
    ArquivoReceitas lido = leitura.conclui(erros);
    if (!erros.isEmpty())
        throw fw::Error(QStringLiteral("Atenção, arquivo recusado, nenhuma receita foi alterada:\r%1\r%2")
                            .arg(mostrado, erros.join(QLatin1Char('\r'))));
    return lido;
}

}  // namespace tables
