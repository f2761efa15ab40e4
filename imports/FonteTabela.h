#pragma once
#include "framework/files/TableFile.h"
#include "framework/money/Decimal.h"
#include "imports/Importacao.h"
#include <memory>

namespace imports {

// The records of a Paradox or dBASE table of the working folder (found whatever the case of its name), in their
// natural order, one row per record with every field: texts, exact numbers (fw::Decimal), dates, nulls. The fields
// the import reads are declared by position, name and type: a table that differs is refused before anything
// changes, naming the field. A field not declared is not read: a value of it that cannot be read is empty.
class FonteTabela : public FonteLinhas {
public:
    enum class Formato { Paradox, Dbase };
    FonteTabela(QString arquivo, Formato formato, QList<fw::files::TableField> campos);
    ~FonteTabela() override;

    void abre() override;
    QStringList colunas() const override { return colunas_; }
    qint64 passos() override;
    qint64 passoAtual() const override;
    bool proxima(QVariantList& valores) override;
    QString nomeDoRegistro(qint64 numero) const override;
    QString origem() const override { return arquivo_; }

private:
    bool declarado(int posicao) const;

    QString arquivo_;
    Formato formato_;
    QList<fw::files::TableField> campos_;
    std::unique_ptr<fw::files::TableFile> tabela_;
    QStringList colunas_;
    qint64 entregues_ = 0;
};

// A number of a legacy field at cents, half away from zero; a null is 0.
fw::Money centavos(const QVariant& valor);

// Pieces the imports of legacy registers share.
namespace legado {

// A section writing `colunas` of `tabela` from the rows of `fonte`, captioned with the table's name spaced out
// unless `legenda` is given.
Secao secao(const QString& tabela, const QStringList& colunas, std::function<std::unique_ptr<FonteLinhas>()> fonte,
            const QString& legenda = {});
// The source rows of a Paradox or dBASE table of the working folder.
std::function<std::unique_ptr<FonteLinhas>()> tabela(const QString& arquivo, FonteTabela::Formato formato,
                                                     const QList<fw::files::TableField>& campos);
// A text field that must hold a whole number (a street code): empty or not a whole number stops the import,
// naming the field.
Regra inteiroObrigatorio(int posicao, const QString& campo);
// The row's number in its source, from 1: the running key of owners and properties read in the same order.
Regra numeroDaLinha();
// An owner's kind: "J" when the CNPJ field holds something, else "F".
Regra tipoPorCNPJ(int posicaoCNPJ);
// The columns of an imported property, in the order they are filled.
QStringList colunasImovel();
// The caption of the property sections.
inline const QString kLegendaImoveis = QStringLiteral("I M Ó V E I S");

}  // namespace legado

}  // namespace imports
