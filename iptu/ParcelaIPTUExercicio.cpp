#include "iptu/ParcelaIPTUExercicio.h"
#include "core/EdicaoDialogo.h"
#include "core/Globals.h"
#include "core/charges/CodigosGemeos.h"
#include "core/debts/DivisaoParcelas.h"
#include "core/debts/Frm_Super1.h"
#include "core/menu/FeatureRegistry.h"
#include "core/menu/Selecao.h"
#include "core/registers/ValoresVigentes.h"
#include "core/startup/dmPrincipal.h"
#include "framework/data/Connection.h"
#include "framework/data/SqlValues.h"
#include "framework/text/PtBr.h"
#include "framework/ui/DBGrid.h"
#include "framework/ui/DateEdit.h"
#include "framework/ui/EnterAsTab.h"
#include "framework/ui/Messages.h"
#include "framework/ui/ReadOnlyBox.h"
#include "iptu/DocumentoIPTU.h"
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

namespace {

const QString kValor = QStringLiteral("###,###,##0.00");
const QString kCancelado = QStringLiteral("Atenção, procedimento cancelado!\r\r");
const QString kProblema = QStringLiteral("problema no procedimento, contacte a manutenção. Cód.(%1)");

QString dinheiro(const fw::Money& valor) { return fw::ptbr::formatMask(valor, kValor); }

QVariant valor(const fw::Money& v) { return QVariant::fromValue(v); }

// A database refusal (1) or a bank document the charge layer refuses (2), with the reason.
class FalhaParcelamento : public fw::Error {
public:
    FalhaParcelamento(int codigo, const QString& motivo) : fw::Error(kProblema.arg(codigo) + QStringLiteral("\r\r") + motivo) {}
};

}  // namespace

namespace iptu {

QStringList ParcelasDoExercicio(fw::data::Connection& conexao, const QString& imovel, const QString& ano)
{
    fw::data::Cursor q = fw::data::detail::prepare(conexao,
                                            QStringLiteral("SELECT K.PARCELA FROM IPTU K WHERE K.IDIMOVEL = :I AND K.ANO = :A "
                                                           "AND K.PARCELA <> '00' ORDER BY K.PARCELA"),
                                            {{QStringLiteral("I"), imovel}, {QStringLiteral("A"), ano}});
    conexao.run(q);
    QStringList parcelas;
    while (q.next()) parcelas << q.value(0).toString();
    return parcelas;
}

QString RecusaParcelasExistentes(const QString& imovel, const QString& ano, const QStringList& parcelas)
{
    return kCancelado + QStringLiteral("O imóvel %1 já possui a(s) parcela(s) %2 do exercício %3.\r"
                                       "Exclua essas parcelas antes de parcelar o exercício.")
                            .arg(imovel, parcelas.join(QStringLiteral(", ")), ano);
}

}  // namespace iptu

TFrm_ParcelaIPTUExercicio::TFrm_ParcelaIPTUExercicio(QWidget* owner) : QDialog(owner)
{
    setObjectName(QStringLiteral("Frm_ParcelaIPTUExercicio"));
    setModal(true);
    setWindowTitle(QStringLiteral("Parcela IPTU / Exercício"));
    for (QString& r : core::RetornoPesquisa) r.clear();
    core::RetornoPesquisaIPTU = core::RetornoPesquisaTaxas = fw::Money();

    auto* layout = new QVBoxLayout(this);
    auto* passos = new QHBoxLayout;
    const auto passo = [&](const char* nome, const QString& texto) {
        auto* b = new QPushButton(texto, this);
        b->setObjectName(QLatin1String(nome));
        b->setAutoDefault(false);
        passos->addWidget(b);
        return b;
    };
    SpeedButton2 = passo("SpeedButton2", QStringLiteral("&1 - Escolhe imóvel para parcelamento"));
    SpeedButton3 = passo("SpeedButton3", QStringLiteral("&2 - Informa Desconto, Quant.Parcelas e Data 1ª Parcela"));
    SpeedButton4 = passo("SpeedButton4", QStringLiteral("&3 - Gera Parcelamento / Apaga parcela 00(se houver)"));
    layout->addLayout(passos);

    auto* campos = new QGridLayout;
    layout->addLayout(campos);
    int posicao = 0;
    const auto caixa = [&](const char* nome, const QString& rotulo, bool direita = false) {
        auto* e = new QLineEdit(this);
        e->setObjectName(QLatin1String(nome));
        fw::ui::setReadOnlyBox(e);
        if (direita) e->setAlignment(Qt::AlignRight);
        auto* l = new QLabel(rotulo, this);
        l->setBuddy(e);
        const int linha = posicao / 6 * 2, coluna = posicao % 6;
        campos->addWidget(l, linha, coluna);
        campos->addWidget(e, linha + 1, coluna);
        ++posicao;
        return e;
    };
    LImovel = caixa("LImovel", QStringLiteral("Imóvel"));
    LDistrito = caixa("LDistrito", QStringLiteral("Distrito"));
    LSetor = caixa("LSetor", QStringLiteral("Setor"));
    LQuadra = caixa("LQuadra", QStringLiteral("Quadra"));
    LLote = caixa("LLote", QStringLiteral("Lote"));
    LUnidade = caixa("LUnidade", QStringLiteral("Unidade"));
    LIsento = caixa("LIsento", QStringLiteral("Isento/Imune"));
    LNulo = caixa("LNulo", QStringLiteral("Nulo"));
    LCodigo = caixa("LCodigo", QStringLiteral("Código"));
    LNome = caixa("LNome", QStringLiteral("Contribuinte"));
    LCodigo2 = caixa("LCodigo2", QStringLiteral("Código"));
    LLogradouro = caixa("LLogradouro", QStringLiteral("Logradouro"));
    LNumero = caixa("LNumero", QStringLiteral("Número"));
    LData = caixa("LData", QStringLiteral("Dt. Cadastro"));
    LTipo = caixa("LTipo", QStringLiteral("Tipo Imóvel"));
    LN_IPTU = caixa("LN_IPTU", QStringLiteral("Valor IPTU"), true);
    LN_Taxas = caixa("LN_Taxas", QStringLiteral("Valor Taxas"), true);
    posicao = (posicao + 5) / 6 * 6;
    F1 = caixa("F1", QStringLiteral("Valor a parcelar"), true);
    F2 = caixa("F2", QStringLiteral("Multa"), true);
    F3 = caixa("F3", QStringLiteral("Juros"), true);
    F4 = caixa("F4", QStringLiteral("Desconto"), true);
    F5 = caixa("F5", QStringLiteral("Valor Final"), true);
    F6 = caixa("F6", QStringLiteral("Taxa Expediente"), true);
    F7 = caixa("F7", QStringLiteral("Quant. Parcelas"), true);
    F8 = caixa("F8", QStringLiteral("Venc. 1ª parcela"));
    F9 = caixa("F9", QStringLiteral("Dt.Emissão"));

    sqlDados = new fw::data::Query(core::dmPrincipal()->KDConnection, this);
    sqlDados->setSql(QStringLiteral(
        "SELECT A.IDIMOVEL, A.PARCELA, A.ANO, A.N_VALOR, A.N_TEXPEDIENTE, A.N_TLIMPEZA, A.N_TMELHORIA, A.N_TAXAS,\n"
        "  A.N_MULTA, A.N_JUROS, A.N_DESCONTO, A.N_IPTULIQUIDO, A.N_VALORFINAL, A.N_ORIGINAL, A.D_VENCIMENTO,\n"
        "  A.D_ORIGINAL, A.N_PAGAMENTO, A.D_PAGAMENTO, A.D_LIBERACAO, A.BB_NOSSONUM, A.BB_CBARRAS, A.BB_CBARRASN,\n"
        "  A.BB_ASC, A.BB_CEDENTE, A.IDRECEITA, A.DIGITADO, A.ALTERADO, B.I_IDCONTRIBUINTE, B.I_IDLOGRADOURO,\n"
        "  B.NUMERO, B.ISENTOIMUNE, B.NULO, C.LOGRADOURO, C.BAIRRO, D.CONTRIBUINTE, D.CPF, D.CNPJ, E.RECEITA\n"
        "FROM IPTU A\n"
        "LEFT JOIN IMOVEIS B ON B.IDIMOVEL = A.IDIMOVEL\n"
        "LEFT JOIN LOGRADOUROS C ON C.I_IDLOGRADOURO = B.I_IDLOGRADOURO\n"
        "LEFT JOIN CONTRIBUINTES D ON D.I_IDCONTRIBUINTE = B.I_IDCONTRIBUINTE\n"
        "LEFT JOIN RECEITAS E ON E.IDRECEITA = A.IDRECEITA\n"
        "WHERE A.IDIMOVEL = :UM\nORDER BY A.ANO, A.PARCELA\n"));
    dspDados = new fw::data::Provider(sqlDados, this);
    cdsDados = new fw::data::ClientDataset(dspDados, this);
    DBGrid1 = new fw::ui::DBGrid(QStringLiteral("DBGrid1"), cdsDados, this);
    DBGrid1->setFocusPolicy(Qt::NoFocus);
    layout->addWidget(DBGrid1, 1);

    auto* rodape = new QHBoxLayout;
    rodape->addStretch();
    B_Fechar = new QPushButton(QStringLiteral("&Fechar     "), this);
    B_Fechar->setObjectName(QStringLiteral("B_Fechar"));
    B_Fechar->setAutoDefault(false);
    rodape->addWidget(B_Fechar);
    layout->addLayout(rodape);
    resize(1100, 600);

    connect(SpeedButton2, &QPushButton::clicked, this, &TFrm_ParcelaIPTUExercicio::SpeedButton2Click);
    connect(SpeedButton3, &QPushButton::clicked, this, &TFrm_ParcelaIPTUExercicio::SpeedButton3Click);
    connect(SpeedButton4, &QPushButton::clicked, this, &TFrm_ParcelaIPTUExercicio::SpeedButton4Click);
    connect(B_Fechar, &QPushButton::clicked, this, &QDialog::close);
    fw::ui::installEnterAsTab(this);
}

void TFrm_ParcelaIPTUExercicio::limpaCondicoes()
{
    total_ = desconto_ = taxaExpediente_ = fw::Money();
    parcelas_ = 0;
    primeiroVencimento_ = emissao_ = QDate();
    for (QLineEdit* f : {F1, F2, F3, F4, F5, F6, F7, F8, F9}) f->clear();
}

void TFrm_ParcelaIPTUExercicio::abreParcelas()
{
    cdsDados->close();
    cdsDados->setParam(QStringLiteral("UM"), LImovel->text());
    cdsDados->open();
    // The grid shows every column as read, the amounts as money: the key is stored with the points of its mask
    // "#.###.###.####.####" and dates show as "dd/mm/yyyy".
    for (int i = 0; i < cdsDados->fieldCount(); ++i)
        if (cdsDados->field(i).type() == fw::data::FieldType::Decimal) cdsDados->field(i).setDisplayFormat(kValor);
}

void TFrm_ParcelaIPTUExercicio::SpeedButton2Click()
{
    QLineEdit* const caixas[] = {LImovel, LDistrito, LSetor,   LQuadra,     LLote,   LUnidade, LIsento, LNulo,
                                 LCodigo, LNome,     LCodigo2, LLogradouro, LNumero, LData,    LTipo};
    const bool escolhido = core::abrePesquisa(QStringLiteral("TFrm_PesquisaImovel"), this);
    for (size_t i = 0; i < std::size(caixas); ++i) caixas[i]->setText(escolhido ? core::RetornoPesquisa[i] : QString());
    iptu_ = escolhido ? core::RetornoPesquisaIPTU : fw::Money();
    taxas_ = escolhido ? core::RetornoPesquisaTaxas : fw::Money();
    LN_IPTU->setText(dinheiro(iptu_));
    LN_Taxas->setText(dinheiro(taxas_));
    // The terms of step 2 belong to the property they were given for.
    limpaCondicoes();
    if (!escolhido) {
        cdsDados->close();
        return;
    }
    // The year's instalments are there already (from the yearly generation or an earlier split): splitting again
    // would meet their keys, so the property is refused here and nothing is written.
    const QStringList existentes = iptu::ParcelasDoExercicio(*core::dmPrincipal()->KDConnection, LImovel->text(), core::AnoTrabalho);
    if (!existentes.isEmpty()) {
        fw::Messages::inform(iptu::RecusaParcelasExistentes(LImovel->text(), core::AnoTrabalho, existentes));
        for (QLineEdit* caixa : caixas) caixa->clear();
        iptu_ = taxas_ = fw::Money();
        LN_IPTU->setText(dinheiro(iptu_));
        LN_Taxas->setText(dinheiro(taxas_));
        cdsDados->close();
        return;
    }
    abreParcelas();
}

void TFrm_ParcelaIPTUExercicio::SpeedButton3Click()
{
    if (LImovel->text().isEmpty() || iptu_ <= fw::Money()) {
        fw::Messages::inform(QStringLiteral("Atenção, procedimento cancelado! \rprimeiro escolha imóvel para parcelamento."));
        return;
    }
    core::TFrm_Super1 dialogo(this);
    dialogo.preenche(fw::Money(), 2, QDate::currentDate(), QDate::currentDate());
    dialogo.exec();
    // However the dialog was closed, its fields are the terms, read as "Lançar" reads them: a figure or date that
    // does not read is told by its edit and leaves the terms as they were.
    if (!dialogo.E_Desconto->confirma() || !dialogo.E_Parcelas->confirma()
        || !fw::ui::confirmDates({dialogo.E_Vencimento, dialogo.E_Emissao}))
        return;
    total_ = iptu_ + taxas_;
    desconto_ = dialogo.desconto();
    taxaExpediente_ = core::TaxaExpedienteVigente(QDate::currentDate());
    parcelas_ = dialogo.parcelas();
    primeiroVencimento_ = dialogo.vencimento();
    emissao_ = dialogo.emissao();
    F1->setText(dinheiro(total_));
    F2->setText(dinheiro(fw::Money()));
    F3->setText(dinheiro(fw::Money()));
    F4->setText(dinheiro(desconto_));
    // What the instalments add up to: the amount split and one expedient fee each.
    F5->setText(dinheiro(total_ + taxaExpediente_ * fw::Decimal(qMax(0, parcelas_))));
    F6->setText(dinheiro(taxaExpediente_));
    F7->setText(QString::number(parcelas_).rightJustified(5, u'0'));
    F8->setText(fw::ptbr::formatDate(primeiroVencimento_));
    F9->setText(fw::ptbr::formatDate(emissao_));
}

void TFrm_ParcelaIPTUExercicio::SpeedButton4Click()
{
    if (total_ <= fw::Money()) {
        fw::Messages::inform(kCancelado + QStringLiteral("Não existe valor total a parcelar."));
        return;
    }
    // Two digits of PARCELA and of the document key.
    if (parcelas_ <= 0 || parcelas_ > 99) {
        fw::Messages::inform(kCancelado + QStringLiteral("Quantidade de parcelas inválida."));
        return;
    }
    if (!primeiroVencimento_.isValid() || QDate::currentDate() > primeiroVencimento_) {
        fw::Messages::inform(kCancelado + QStringLiteral("Data do 1º Vencimento menor que a data atual."));
        return;
    }
    abreParcelas();
    const QString imovel = LImovel->text();
    const QString ano = core::AnoTrabalho;
    fw::data::Connection& conexao = *core::dmPrincipal()->KDConnection;
    // Instalments another station generated since step 1.
    const QStringList existentes = iptu::ParcelasDoExercicio(conexao, imovel, ano);
    if (!existentes.isEmpty()) {
        fw::Messages::inform(iptu::RecusaParcelasExistentes(imovel, ano, existentes));
        return;
    }
    if (!fw::Messages::ask(QStringLiteral("Confirma procedimento (3 - Gera Parcelamento) ?"), fw::Button::No)) return;

    const QList<fw::Money> partes = core::DivideEmParcelas(total_, parcelas_);
    int excluidas = 0;
    try {
        fw::data::Transaction transacao(conexao);
        // The single payment goes first, so that no instalment's bank number meets its own.
        try {
            excluidas = conexao.execute(QStringLiteral("DELETE FROM IPTU K WHERE K.IDIMOVEL = :I AND K.ANO = :A "
                                                       "AND K.PARCELA = '00' AND K.D_PAGAMENTO IS NULL"),
                                        {{QStringLiteral("I"), imovel}, {QStringLiteral("A"), ano}});
        } catch (const fw::data::DatabaseError& e) {
            throw FalhaParcelamento(1, e.message());
        }
        const core::DescritorCobranca descritor = iptu::DescritorIPTU();
        core::GuardaCodigosGemeos guarda(conexao, descritor);
        const QString digitado = core::CPFUsuario + QStringLiteral(" - ") + core::NomeUsuario;
        for (int k = 1; k <= parcelas_; ++k) {
            const QString parcela = QString::number(k).rightJustified(2, u'0');
            // The fee in force today, read again for each instalment.
            const fw::Money taxaExpediente = core::TaxaExpedienteVigente(QDate::currentDate());
            const fw::Money final = partes[k - 1] + taxaExpediente;
            const QDate vencimento = core::VencimentoMensal(primeiroVencimento_, k);
            core::DocumentoGerado documento;
            try {
                documento = core::DocumentoDaLinha(descritor, iptu::LinhaIPTU(imovel, parcela, ano, vencimento, final));
                guarda.confere({imovel, parcela, ano}, documento);
            } catch (const fw::Error& e) {
                throw FalhaParcelamento(2, QStringLiteral("Parcela %1: %2").arg(parcela, e.message()));
            }
            fw::data::Params linha{{QStringLiteral("IDIMOVEL"), imovel}, {QStringLiteral("PARCELA"), parcela},
                                   {QStringLiteral("ANO"), ano}, {QStringLiteral("N_VALOR"), valor(partes[k - 1])},
                                   // The expedient fee is the instalment's only fee, so its fees are that fee
                                   // and its net IPTU its share: the slip's stub adds up to the final value.
                                   {QStringLiteral("N_TEXPEDIENTE"), valor(taxaExpediente)},
                                   {QStringLiteral("N_VALORFINAL"), valor(final)}, {QStringLiteral("D_VENCIMENTO"), vencimento},
                                   {QStringLiteral("IDRECEITA"), core::ReceitaIPTU}, {QStringLiteral("DIGITADO"), digitado}};
            QString colunas, marcas;
            for (const auto& [coluna, texto] : documento.colunas()) {
                colunas += QStringLiteral(", ") + coluna;
                marcas += QStringLiteral(", :") + coluna;
                linha.insert(coluna, texto);
            }
            try {
                conexao.execute(QStringLiteral("INSERT INTO IPTU (IDIMOVEL, PARCELA, ANO, N_VALOR, N_TEXPEDIENTE, N_TLIMPEZA, "
                                               "N_TMELHORIA, N_TAXAS, N_MULTA, N_JUROS, N_DESCONTO, N_VALORFINAL, N_PAGAMENTO, "
                                               "N_ORIGINAL, N_IPTULIQUIDO, D_VENCIMENTO, IDRECEITA, DIGITADO%1) VALUES (:IDIMOVEL, "
                                               ":PARCELA, :ANO, :N_VALOR, :N_TEXPEDIENTE, 0, 0, :N_TEXPEDIENTE, 0, 0, 0, "
                                               ":N_VALORFINAL, 0, 0, :N_VALOR, :D_VENCIMENTO, :IDRECEITA, :DIGITADO%2)")
                                    .arg(colunas, marcas),
                                linha);
            } catch (const fw::data::DatabaseError& e) {
                throw FalhaParcelamento(1, QStringLiteral("Parcela %1: %2").arg(parcela, e.message()));
            }
        }
        transacao.commit();
    } catch (const FalhaParcelamento& falha) {
        abreParcelas();
        fw::Messages::error(falha.message());
        return;
    } catch (const fw::data::DatabaseError& e) {
        abreParcelas();
        fw::Messages::error(kProblema.arg(1) + QStringLiteral("\r\r") + e.message());
        return;
    }
    abreParcelas();
    fw::Messages::inform(QStringLiteral("Procedimento realizado com sucesso!\r\r%1 parcela(s) gerada(s) para %2.\r%3")
                             .arg(parcelas_)
                             .arg(ano)
                             .arg(excluidas > 0 ? QStringLiteral("Parcela 00 em aberto excluída.")
                                                : QStringLiteral("Nenhuma parcela 00 em aberto a excluir.")));
}

FISCORA_REGISTER_WINDOW(TFrm_ParcelaIPTUExercicio)
