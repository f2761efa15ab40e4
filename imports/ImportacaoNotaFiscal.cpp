/*
 * Builds the single section that imports service invoices and turns the two old taxpayers of each
 * row into taxpayers of ours. The query joins the old taxpayer table twice and gives the fields
 * the endings _P and _T, so one method can resolve either party. Both rules share one Partes
 * object, and through it the parties already resolved and the next free key. A taxpayer we lack is
 * inserted while the row is being converted, so its key is known before the invoice is written.
 */
#include "imports/ImportacaoNotaFiscal.h"
#include "core/menu/FeatureRegistry.h"
#include "framework/data/Connection.h"
#include "imports/Mapeamento.h"
#include <QHash>
#include <QLineEdit>
#include <QPushButton>

namespace {

// Our taxpayer of each old one, found or created during one run.
class Partes {
public:
    explicit Partes(fw::data::Connection& banco) : banco_(banco) {}

    // The taxpayer of the old party whose fields in the row end in `sufixo` ("_P" the provider, "_T" the taker).
    qlonglong de(const imports::Linha& l, const QString& sufixo, const QString& papel)
    {
        const QVariant codigo = l.valor(QStringLiteral("CODIGO") + sufixo);
        // CODIGO comes from the invoice and ACHADO from the joined taxpayer, so a null ACHADO
        // means the join found nobody. The code may itself be null, and is then told as
        // "(nenhum)".
        if (l.valor(QStringLiteral("ACHADO") + sufixo).isNull())
            throw imports::Recusa(QStringLiteral("%1: contribuinte %2 não encontrado no banco antigo")
                                      .arg(papel, codigo.isNull() ? QStringLiteral("(nenhum)") : codigo.toString()));
        const QString chave = codigo.toString();
        // A party met before is answered from memory, and its documents are neither checked nor
        // searched again.
        if (const auto it = conhecidos_.constFind(chave); it != conhecidos_.cend()) return *it;
        const QString cpf = l.valor(QStringLiteral("CPF") + sufixo).toString().trimmed();
        const QString cnpj = l.valor(QStringLiteral("CNPJ") + sufixo).toString().trimmed();
        imports::confereCNPJ(cnpj);
        qlonglong nosso = 0;
        // Zero stands for "not found yet", so each step runs only if the ones before it failed.
        // With a CPF of taxpayer 120 and a CNPJ of 130, the result is 130. An empty document is
        // not searched at all.
        if (!cnpj.isEmpty()) nosso = procura(QStringLiteral("CNPJ"), cnpj);
        if (nosso == 0 && !cpf.isEmpty()) nosso = procura(QStringLiteral("CPF"), cpf);
        if (nosso == 0) {
            // The highest key is read once, at the first creation, and counted up in memory from
            // there: with 130 as the highest, the new ones get 131 and 132. This relies on nothing
            // else adding taxpayers during the run.
            if (proxima_ == 0)
                proxima_ = banco_.scalar(QStringLiteral("SELECT COALESCE(MAX(I_IDCONTRIBUINTE), 0) FROM CONTRIBUINTES")).toLongLong();
            nosso = ++proxima_;
            banco_.execute(QStringLiteral("INSERT INTO CONTRIBUINTES (I_IDCONTRIBUINTE, CONTRIBUINTE, CPF, CNPJ) "
                                          "VALUES (:ID, :NOME, :CPF, :CNPJ)"),
                           {{QStringLiteral("ID"), nosso},
                            {QStringLiteral("NOME"), l.valor(QStringLiteral("NOME") + sufixo).toString()},
                            {QStringLiteral("CPF"), documento(cpf)},
                            {QStringLiteral("CNPJ"), documento(cnpj)}});
        }
        // Found and created parties are both kept. For one without documents this is the only way
        // to meet it again, since neither search runs for it.
        conhecidos_.insert(chave, nosso);
        return nosso;
    }

private:
    // No document is null, never an empty text that every other taxpayer without one would match.
    static QVariant documento(const QString& numero) { return numero.isEmpty() ? QVariant() : QVariant(numero); }

    // MAX with COALESCE yields one row in every case: 0 when nobody has the document, and the
    // highest key when several do.
    qlonglong procura(const QString& coluna, const QString& documento)
    {
        // The column is one of two names of ours; the document is bound.
        return banco_
            .scalar(QStringLiteral("SELECT COALESCE(MAX(I_IDCONTRIBUINTE), 0) FROM CONTRIBUINTES WHERE %1 = :DOC").arg(coluna),
                    {{QStringLiteral("DOC"), documento}})
            .toLongLong();
    }

    fw::data::Connection& banco_;
    // From the old taxpayer code, as text, to our key.
    QHash<QString, qlonglong> conhecidos_;
    // The last key given out; 0 until the first creation reads it from the table.
    qlonglong proxima_ = 0;
};

}  // namespace

TFrm_ImportacaoNotaFiscal::TFrm_ImportacaoNotaFiscal(QWidget* owner)
    : FormImportacao(owner, {.titulo = QStringLiteral("Importação Notas Fiscais Avulsas de Serviços"),
                             .bancoLateral = QStringLiteral("ANTIGOVELHO.FDB")})
{
    setObjectName(QStringLiteral("Frm_ImportacaoNotaFiscal"));
    resize(647, 263);
    QWidget::setTabOrder(B_Importar, B_Fechar);
    QWidget::setTabOrder(B_Fechar, Senha);
}

QList<imports::Secao> TFrm_ImportacaoNotaFiscal::secoes()
{
    // The rules are called after this method has returned, so they own the object jointly. Each
    // call of secoes() starts with nothing remembered.
    auto partes = std::make_shared<Partes>(banco());
    const auto parte = [partes](const char* sufixo, const char* papel) {
        return imports::Regra([partes, sufixo = QString::fromLatin1(sufixo), papel = QString::fromUtf8(papel)](const imports::Linha& l) {
            return QVariant(partes->de(l, sufixo, papel));
        });
    };
    QStringList dasPartes;
    // For "P" this gives A.COD_CONTRIBUINTE_P AS CODIGO_P, P.COD_CONTRIBUINTE AS ACHADO_P and so
    // on. The letter is both the alias of the join and the ending that Partes::de appends, so the
    // three must change together.
    for (const char* p : {"P", "T"})
        dasPartes << QStringLiteral("A.COD_CONTRIBUINTE_%1 AS CODIGO_%1").arg(QLatin1String(p))
                  << QStringLiteral("%1.COD_CONTRIBUINTE AS ACHADO_%1").arg(QLatin1String(p))
                  << QStringLiteral("%1.NOME AS NOME_%1").arg(QLatin1String(p)) << QStringLiteral("%1.CPF AS CPF_%1").arg(QLatin1String(p))
                  << QStringLiteral("%1.CNPJ AS CNPJ_%1").arg(QLatin1String(p));
    // The joins are LEFT so that an invoice whose taxpayer is missing still arrives and can be
    // refused by name. An inner join would drop it without a word or a count. The extra fields are
    // selected for the two rules and are not columns of NOTAAVULSA.
    return {imports::secaoMapeada(lateral(), QStringLiteral("NOTAS FISCAIS AVULSAS DE SERVIÇOS"), QStringLiteral("NOTAAVULSA"),
                                  imports::colunasDaNotaAvulsa()
                                      + QList<imports::De>{{"I_IDPRESTADOR", parte("_P", "prestador")},
                                                           {"I_IDTOMADOR", parte("_T", "tomador")}},
                                  QStringLiteral("FROM NOTA_AVULSA A "
                                                 "LEFT JOIN CONTRIBUINTES P ON P.COD_CONTRIBUINTE = A.COD_CONTRIBUINTE_P "
                                                 "LEFT JOIN CONTRIBUINTES T ON T.COD_CONTRIBUINTE = A.COD_CONTRIBUINTE_T"),
                                  dasPartes)};
}

FISCORA_REGISTER_WINDOW(TFrm_ImportacaoNotaFiscal)
