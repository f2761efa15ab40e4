#pragma once
#include "framework/money/Decimal.h"
#include <QDate>
#include <QDialog>
#include <QList>

class QComboBox;
class QLineEdit;
class QPushButton;
class QRadioButton;
class QTableWidget;
namespace fw::data {
class Connection;
}

namespace reports {

// An invoice to a candidate taker, as the electoral court's invoices file lists it.
struct NotaTseTre {
    QString idNota;
    QDate emissao;
    fw::Decimal total;
    QString cpfPrestador, cnpjPrestador, tipoPrestador, cnpjTomador;
    QString prestador, tomador;  // the names, for a refusal
};

// A provider of those invoices, once.
struct PrestadorTseTre {
    QString cpf, cnpj, tipo, nome;
};

struct ParametrosTseTre {
    int mes = 1;
    QString ano;   // four digits
    int lote = 0;  // 0 to 9999
    QString tipo;  // "F", "J" or "0" (both)
    QDate hoje;
};

QList<NotaTseTre> NotasTseTre(fw::data::Connection& conexao, const ParametrosTseTre& p);
QList<PrestadorTseTre> PrestadoresTseTre(fw::data::Connection& conexao, const ParametrosTseTre& p);

// The invoices file (records of 397 characters) and the providers file (232); the trailer ends without a line break.
// Their CPF and CNPJ fields carry digits alone: a CNPJ with letters throws fw::Error naming its taxpayer, never
// written as its digits (which would be another company's number).
QByteArray ArquivoNotasTseTre(const ParametrosTseTre& p, const QList<NotaTseTre>& notas);
QByteArray ArquivoPrestadoresTseTre(const ParametrosTseTre& p, const QList<PrestadorTseTre>& prestadores);

// "ATSENFE_TRE_I_MM-yyyy.txt" and "ATSEPER_TRE_II_MM-yyyy.txt".
QString NomeArquivoNotasTseTre(const ParametrosTseTre& p);
QString NomeArquivoPrestadoresTseTre(const ParametrosTseTre& p);

}  // namespace reports

// "TSE / TRE - 2020/2022": the month's invoices to election candidates and their providers, in two files of the
// folder TSE_TRE under the system folder, both written or neither.
class TFrm_TSE_TRE : public QDialog {
public:
    explicit TFrm_TSE_TRE(QWidget* owner = nullptr);

    QComboBox* CBMes;
    QComboBox* CBAno;
    QLineEdit* eLote;
    QRadioButton* Tipos[3];
    QPushButton* BGerar;
    QPushButton* BFechar;
    QTableWidget* DBGrid1;  // the invoices of the last run

    void BGerarClick();

private:
    void mostraNotas(const QList<reports::NotaTseTre>& notas);
};
