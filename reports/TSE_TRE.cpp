#include "reports/TSE_TRE.h"
#include "core/Globals.h"
#include "core/Relogio.h"
#include "core/Rotinas.h"
#include "core/charges/DigitosVerificadores.h"
#include "core/menu/FeatureRegistry.h"
#include "core/runs/BatchRun.h"
#include "core/startup/dmPrincipal.h"
#include "framework/Error.h"
#include "framework/data/Connection.h"
#include "framework/files/FixedWidthRecord.h"
#include "framework/files/Paths.h"
#include "framework/text/Win1252.h"
#include "framework/text/PtBr.h"
#include "framework/ui/EnterAsTab.h"
#include "framework/ui/Messages.h"
#include <QComboBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QRegularExpression>
#include <QSqlQuery>
#include <QTableWidget>

namespace reports {

namespace {

constexpr int kLarguraNotas = 397;
constexpr int kLarguraPrestadores = 232;

const QString kFiltro = QStringLiteral(
    "FROM NOTAAVULSA A LEFT JOIN CONTRIBUINTES B ON A.I_IDPRESTADOR = B.I_IDCONTRIBUINTE "
    "LEFT JOIN CONTRIBUINTES C ON A.I_IDTOMADOR = C.I_IDCONTRIBUINTE LEFT JOIN RECEITAS D ON A.IDRECEITA = D.IDRECEITA "
    "WHERE C.CANDIDATO = 'S' AND EXTRACT(MONTH FROM A.D_EMISSAO) = ? AND A.ANO = ? AND (? = '0' OR C.TIPO = ?)");

fw::data::Cursor abre(fw::data::Connection& conexao, const QString& sql, const ParametrosTseTre& p)
{
    fw::data::Cursor consulta = conexao.prepareStatement(sql);
    consulta.addBindValue(p.mes);
    consulta.addBindValue(p.ano);
    consulta.addBindValue(p.tipo);
    consulta.addBindValue(p.tipo);
    conexao.run(consulta);
    return consulta;
}

QString mesTexto(const ParametrosTseTre& p) { return QStringLiteral("%1").arg(p.mes, 2, 10, QLatin1Char('0')); }

QString texto(const QVariant& v) { return fw::files::bankFileText(v.toString()); }

// The layout's number fields hold digits alone.
QString digitosCNPJ(const QString& cnpj, const QString& dono)
{
    if (core::CNPJAlfanumerico(cnpj))
        throw fw::Error(QStringLiteral("O CNPJ %1 de %2 tem letras, e o arquivo do TSE/TRE só leva algarismos.")
                            .arg(cnpj.trimmed(), dono.trimmed()));
    return core::SomenteNumeros(cnpj);
}

QString documento(const QString& tipo, const QString& cpf, const QString& cnpj, const QString& dono)
{
    return tipo == QLatin1String("F") ? core::SomenteNumeros(cpf) : digitosCNPJ(cnpj, dono);
}

// A text followed by zeros up to its width.
QString comZerosAposDe(const QString& valor, int largura) { return valor.left(largura).leftJustified(largura, QLatin1Char('0')); }

QString cabecalho(const ParametrosTseTre& p, const char* codigo, const char* tipo, int largura)
{
    return fw::files::FixedWidthRecord()
        .literal(QStringLiteral("1"))
        .text(2, fw::files::bankFileText(core::UFPrefeitura))
        .number(14, digitosCNPJ(core::CNPJPrefeitura, core::NomePrefeitura))
        .literal(p.hoje.toString(QStringLiteral("ddMMyyyy")))
        .zeros(10)
        .literal(p.ano + mesTexto(p))
        .number(4, p.lote)
        .zeros(6)
        .zeros(4)
        .literal(QLatin1String(codigo))
        .literal(QLatin1String(tipo))
        .blanks(largura - 65)
        .finish(largura);
}

QString rodape(int detalhes, int largura)
{
    return fw::files::FixedWidthRecord().literal(QStringLiteral("9")).number(9, detalhes).blanks(largura - 10).finish(largura);
}

}  // namespace

QList<NotaTseTre> NotasTseTre(fw::data::Connection& conexao, const ParametrosTseTre& p)
{
    fw::data::Cursor q = abre(conexao,
                       QStringLiteral("SELECT A.IDNOTA, A.D_EMISSAO, A.N_TOTALNOTA, B.CPF AS CPF_PRESTADOR, B.CNPJ AS CNPJ_PRESTADOR, "
                                      "B.TIPO AS TIPO_PRESTADOR, C.CNPJ AS CNPJ_TOMADOR, B.CONTRIBUINTE AS PRESTADOR, "
                                      "C.CONTRIBUINTE AS TOMADOR ") + kFiltro,
                       p);
    QList<NotaTseTre> notas;
    while (q.next())
        notas.append({q.value(0).toString(), q.value(1).toDate(), fw::data::decimalValue(q.value(2), 2), q.value(3).toString(),
                      q.value(4).toString(), q.value(5).toString(), q.value(6).toString(), q.value(7).toString(),
                      q.value(8).toString()});
    return notas;
}

QList<PrestadorTseTre> PrestadoresTseTre(fw::data::Connection& conexao, const ParametrosTseTre& p)
{
    fw::data::Cursor q = abre(conexao,
                       QStringLiteral("SELECT B.CPF AS CPF_PRESTADOR, B.CNPJ AS CNPJ_PRESTADOR, B.TIPO AS TIPO_PRESTADOR, "
                                      "B.CONTRIBUINTE AS CONTRIBUINTE_PRESTADOR ") + kFiltro +
                           QStringLiteral(" GROUP BY B.CPF, B.CNPJ, B.TIPO, B.CONTRIBUINTE"),
                       p);
    QList<PrestadorTseTre> prestadores;
    while (q.next()) prestadores.append({q.value(0).toString(), q.value(1).toString(), q.value(2).toString(), q.value(3).toString()});
    return prestadores;
}

QByteArray ArquivoNotasTseTre(const ParametrosTseTre& p, const QList<NotaTseTre>& notas)
{
    QString saida = cabecalho(p, "120", "ATSENFE", kLarguraNotas) + QStringLiteral("\r\n");
    for (const NotaTseTre& n : notas) {
        saida += fw::files::FixedWidthRecord()
                     .literal(QStringLiteral("2"))
                     .text(2, fw::files::bankFileText(core::UFPrefeitura))
                     .number(14, digitosCNPJ(n.cnpjTomador, n.tomador))
                     .text(1, texto(n.tipoPrestador))
                     .number(14, documento(n.tipoPrestador, n.cpfPrestador, n.cnpjPrestador, n.prestador))
                     .literal(QStringLiteral("SERV01"))
                     .text(8, n.emissao.toString(QStringLiteral("ddMMyyyy")))
                     .blanks(3)
                     .number(15, core::SomenteNumeros(n.idNota))
                     .literal(QStringLiteral("A"))
                     .zeros(15)
                     .number(17, QString::number(n.total.cents()))
                     .zeros(50)
                     .zeros(250)
                     .finish(kLarguraNotas) +
                 QStringLiteral("\r\n");
    }
    saida += rodape(int(notas.size()), kLarguraNotas);
    return fw::win1252::encode(saida);
}

QByteArray ArquivoPrestadoresTseTre(const ParametrosTseTre& p, const QList<PrestadorTseTre>& prestadores)
{
    QString saida = cabecalho(p, "100", "ATSEPER", kLarguraPrestadores) + QStringLiteral("\r\n");
    for (const PrestadorTseTre& d : prestadores) {
        saida += fw::files::FixedWidthRecord()
                     .literal(QStringLiteral("2"))
                     .text(1, texto(d.tipo))
                     .number(14, documento(d.tipo, d.cpf, d.cnpj, d.nome))
                     .literal(comZerosAposDe(texto(d.nome), 100))
                     .literal(QStringLiteral("0101202031122020"))
                     .literal(comZerosAposDe(QStringLiteral("PRESTADOR SERVIÇOS"), 100))
                     .finish(kLarguraPrestadores) +
                 QStringLiteral("\r\n");
    }
    saida += rodape(int(prestadores.size()), kLarguraPrestadores);
    return fw::win1252::encode(saida);
}

QString NomeArquivoNotasTseTre(const ParametrosTseTre& p)
{
    return QStringLiteral("ATSENFE_TRE_I_%1-%2.txt").arg(mesTexto(p), p.ano);
}

QString NomeArquivoPrestadoresTseTre(const ParametrosTseTre& p)
{
    return QStringLiteral("ATSEPER_TRE_II_%1-%2.txt").arg(mesTexto(p), p.ano);
}

}  // namespace reports

TFrm_TSE_TRE::TFrm_TSE_TRE(QWidget* owner) : QDialog(owner)
{
    setObjectName(QStringLiteral("Frm_TSE_TRE"));
    setWindowTitle(QStringLiteral("TSE / TRE - 2020/2022"));
    auto* grade = new QGridLayout(this);
    CBMes = new QComboBox(this);
    CBMes->setEditable(true);
    for (int m = 1; m <= 12; ++m) CBMes->addItem(QStringLiteral("%1").arg(m, 2, 10, QLatin1Char('0')));
    CBMes->setCurrentText(QStringLiteral("01"));
    CBAno = new QComboBox(this);
    CBAno->setEditable(true);
    for (int a = 2022; a >= 2010; --a) CBAno->addItem(QString::number(a));
    CBAno->setCurrentText(QStringLiteral("2020"));
    eLote = new QLineEdit(QStringLiteral("0000"), this);
    eLote->setMaxLength(4);
    eLote->setAlignment(Qt::AlignRight);
    const QList<QPair<QString, QWidget*>> campos{{QStringLiteral("Mês"), CBMes}, {QStringLiteral("Ano"), CBAno}, {QStringLiteral("Número do Lote"), eLote}};
    for (int i = 0; i < campos.size(); ++i) {
        auto* rotulo = new QLabel(campos[i].first, this);
        rotulo->setBuddy(campos[i].second);
        grade->addWidget(rotulo, 0, i);
        grade->addWidget(campos[i].second, 1, i);
    }
    auto* grupo = new QGroupBox(QStringLiteral(" Tipos de Geração"), this);
    auto* linhaTipos = new QHBoxLayout(grupo);
    const QString itens[] = {QStringLiteral("0 - Somente Pessoa Física"), QStringLiteral("1 - Somente Pessoa Jurídica"),
                             QStringLiteral("2 - Pessoa Física e Pessoa Jurídica")};
    for (int i = 0; i < 3; ++i) linhaTipos->addWidget(Tipos[i] = new QRadioButton(itens[i], grupo));
    Tipos[2]->setChecked(true);
    grade->addWidget(grupo, 2, 0, 1, 3);
    BGerar = new QPushButton(QStringLiteral("&Gerar"), this);
    BFechar = new QPushButton(QStringLiteral("&Fechar"), this);
    auto* botoes = new QHBoxLayout;
    botoes->addStretch();
    botoes->addWidget(BGerar);
    botoes->addWidget(BFechar);
    grade->addLayout(botoes, 3, 0, 1, 3);
    DBGrid1 = new QTableWidget(0, 7, this);
    DBGrid1->setObjectName(QStringLiteral("DBGrid1"));
    DBGrid1->setHorizontalHeaderLabels({QStringLiteral("Nota"), QStringLiteral("Emissão"), QStringLiteral("Total"),
                                        QStringLiteral("CPF Prestador"), QStringLiteral("CNPJ Prestador"),
                                        QStringLiteral("Tipo Prestador"), QStringLiteral("CNPJ Tomador")});
    DBGrid1->setEditTriggers(QAbstractItemView::NoEditTriggers);
    DBGrid1->setSelectionBehavior(QAbstractItemView::SelectRows);
    DBGrid1->setMinimumHeight(180);
    DBGrid1->setCornerButtonEnabled(false);
    grade->addWidget(DBGrid1, 4, 0, 1, 3);
    connect(BGerar, &QPushButton::clicked, this, &TFrm_TSE_TRE::BGerarClick);
    connect(BFechar, &QPushButton::clicked, this, &QDialog::close);
    fw::ui::installEnterAsTab(this);
}

void TFrm_TSE_TRE::BGerarClick()
{
    const auto recusa = [](QWidget* campo, const QString& mensagem) {
        fw::Messages::inform(mensagem);
        campo->setFocus();
    };
    bool ok = false;
    const int mes = CBMes->currentText().trimmed().toInt(&ok);
    if (!ok || mes < 1 || mes > 12) return recusa(CBMes, QStringLiteral("Atenção, mês inválido!"));
    const QString ano = CBAno->currentText().trimmed();
    if (!QRegularExpression(QStringLiteral("^\\d{4}$")).match(ano).hasMatch()) return recusa(CBAno, QStringLiteral("Atenção, ano inválido!"));
    const int lote = eLote->text().trimmed().toInt(&ok);
    if (!ok || lote < 0 || lote > 9999) return recusa(eLote, QStringLiteral("Atenção, número de lote inválido!"));
    if (!fw::Messages::ask(QStringLiteral("Confirma geração do arquivo TSE_TRE ?"), fw::Button::No)) {
        fw::Messages::inform(QStringLiteral("Atenção, procedimento cancelado!"));
        return;
    }
    const reports::ParametrosTseTre p{mes, ano, lote,
                                      Tipos[0]->isChecked()   ? QStringLiteral("F")
                                      : Tipos[1]->isChecked() ? QStringLiteral("J")
                                                              : QStringLiteral("0"),
                                      core::Hoje()};
    const QString pasta = fw::files::joinPath(core::DiretorioSistema, QStringLiteral("TSE_TRE"));
    core::BatchRun run(this, nullptr, *core::dmPrincipal()->KDConnection);
    run.setNothingWrittenText(QStringLiteral("Nenhum arquivo foi gravado."));
    const bool gravou = run.execute(1, [&](core::BatchRun& r) {
        const QList<reports::NotaTseTre> notas = reports::NotasTseTre(r.connection(), p);
        mostraNotas(notas);
        const QList<reports::PrestadorTseTre> prestadores = reports::PrestadoresTseTre(r.connection(), p);
        const QString falha = fw::files::writeWholeFiles(
            {{fw::files::joinPath(pasta, reports::NomeArquivoNotasTseTre(p)), reports::ArquivoNotasTseTre(p, notas)},
             {fw::files::joinPath(pasta, reports::NomeArquivoPrestadoresTseTre(p)), reports::ArquivoPrestadoresTseTre(p, prestadores)}});
        if (!falha.isEmpty()) throw fw::Error(falha);
        r.done(int(notas.size() + prestadores.size()));
    });
    if (gravou) fw::Messages::inform(QStringLiteral("Atenção, procedimento executado com sucesso!"));
}

void TFrm_TSE_TRE::mostraNotas(const QList<reports::NotaTseTre>& notas)
{
    DBGrid1->setRowCount(int(notas.size()));
    for (int i = 0; i < notas.size(); ++i) {
        const reports::NotaTseTre& n = notas[i];
        const QStringList valores{n.idNota, fw::ptbr::formatDate(n.emissao), fw::ptbr::formatMask(n.total, QStringLiteral("###,###,##0.00")),
                                  n.cpfPrestador, n.cnpjPrestador, n.tipoPrestador, n.cnpjTomador};
        for (int c = 0; c < valores.size(); ++c) DBGrid1->setItem(i, c, new QTableWidgetItem(valores[c]));
    }
}

FISCORA_REGISTER_WINDOW(TFrm_TSE_TRE)
