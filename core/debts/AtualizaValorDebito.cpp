#include "core/debts/AtualizaValorDebito.h"
#include "core/Rotinas.h"
#include "core/startup/dmPrincipal.h"
#include "framework/Error.h"
#include "framework/data/ClientDataset.h"
#include "framework/data/Query.h"

namespace core {

namespace {

int chaveMes(int ano, int mes)
{
    return ano * 12 + (mes - 1);
}

int chaveMes(const QDate& data)
{
    return chaveMes(data.year(), data.month());
}

fw::Decimal percentualCorrecao(const QDate& vencimento, const QDate& referencia, const IndicesPreco& indices,
                               const std::optional<QDate>& fimCorrecao)
{
    if (!fimCorrecao) return indices.somaPercentuais(vencimento, referencia);
    if (!vencimento.isValid()) return {};
    const int devido = chaveMes(vencimento), fim = chaveMes(*fimCorrecao);
    if (devido < fim) return indices.somaPercentuais(vencimento, *fimCorrecao);
    if (devido == fim) return {};
    return indices.somaPercentuaisAteOFim(vencimento);
}

}  // namespace

IndicesPreco IndicesPreco::carrega(fw::data::Connection& conexao)
{
    // Both tables in one read; rows of equal month and percentage are distinct rows and both count.
    fw::data::Query sqlIndexador(&conexao);
    sqlIndexador.setSql(QStringLiteral("SELECT MES, ANO, N_PERCENTUAL FROM IGPM\n"
                                       "UNION ALL\n"
                                       "SELECT MES, ANO, N_PERCENTUAL FROM IPCA"));
    fw::data::Provider dspIndexador(&sqlIndexador);
    fw::data::ClientDataset cdsIndexador(&dspIndexador);
    cdsIndexador.open();
    IndicesPreco indices;
    for (cdsIndexador.first(); !cdsIndexador.eof(); cdsIndexador.next())
        indices.adiciona(cdsIndexador["MES"].asString(), cdsIndexador["ANO"].asString(),
                         cdsIndexador["N_PERCENTUAL"].asDecimal());
    return indices;
}

IndicesPreco IndicesPreco::carrega()
{
    TdmPrincipal* dm = dmPrincipal();
    if (!dm) throw fw::Error(QStringLiteral("Banco de dados não aberto."));
    return carrega(*dm->KDConnection);
}

void IndicesPreco::adiciona(const QString& mes, const QString& ano, const fw::Decimal& percentual)
{
    bool mesOk = false, anoOk = false;
    const int m = mes.trimmed().toInt(&mesOk);
    const int a = ano.trimmed().toInt(&anoOk);
    if (!mesOk || !anoOk || m < 1 || m > 12 || a < 1) return;
    porMes_[chaveMes(a, m)] += percentual;
}

fw::Decimal IndicesPreco::somaPercentuais(const QDate& vencimento, const QDate& referencia) const
{
    fw::Decimal soma;
    if (!vencimento.isValid() || !referencia.isValid()) return soma;
    const int de = chaveMes(vencimento);
    const int ate = chaveMes(referencia);
    if (de >= ate) return soma;
    for (auto it = porMes_.lower_bound(de); it != porMes_.end() && it->first < ate; ++it) soma += it->second;
    return soma;
}

fw::Decimal IndicesPreco::somaPercentuaisAteOFim(const QDate& vencimento) const
{
    fw::Decimal soma;
    if (!vencimento.isValid()) return soma;
    for (auto it = porMes_.lower_bound(chaveMes(vencimento)); it != porMes_.end(); ++it) soma += it->second;
    return soma;
}

int DiasAtraso(const QDate& vencimento, const QDate& referencia)
{
    if (!vencimento.isValid() || !referencia.isValid()) return 0;
    return static_cast<int>(vencimento.daysTo(referencia));
}

DebitoAtualizado AtualizaValorDebito(const fw::Money& valor, const QDate& vencimento, const QDate& referencia,
                                     const IndicesPreco& indices, const ParametrosAtualizacao& parametros)
{
    DebitoAtualizado r;
    r.valor = valor;
    const fw::Decimal centesimo = valor / fw::Decimal(100);
    const int dias = DiasAtraso(vencimento, referencia);

    switch (parametros.regraMulta) {
    case RegraMulta::UmaVez: {
        const bool atrasado = vencimento.isValid() ? referencia > vencimento : parametros.multaSemVencimento;
        if (atrasado) r.multa = centesimo * parametros.percentualMulta;
        break;
    }
    case RegraMulta::PorAnoCompleto:
        if (const int anos = dias / 365; anos > 0) r.multa = centesimo * parametros.percentualMulta * fw::Decimal(anos);
        break;
    }

    if (const int periodos = dias / 30; periodos > 0) r.juros = centesimo * fw::Decimal(periodos);
    r.correcao = centesimo * percentualCorrecao(vencimento, referencia, indices, parametros.fimCorrecao);

    r.multaLancada = r.multa;
    r.jurosLancados = r.juros + r.correcao;
    r.encargos = r.multa + r.juros + r.correcao;
    switch (parametros.arredondamento) {
    case ArredondamentoEncargos::Nenhum: break;
    case ArredondamentoEncargos::SomaEmCentavos: r.encargos = TruncaDuasCasas(r.encargos); break;
    case ArredondamentoEncargos::MultaEJurosEmCentavos:
        r.multaLancada = TruncaDuasCasas(r.multaLancada);
        r.jurosLancados = TruncaDuasCasas(r.jurosLancados);
        r.encargos = r.multaLancada + r.jurosLancados;
        break;
    }
    r.taxa = parametros.taxa;
    r.total = r.valor + r.encargos + r.taxa;
    return r;
}

DebitoAtualizado EmCentavos(const DebitoAtualizado& debito)
{
    DebitoAtualizado r;
    r.valor = TruncaDuasCasas(debito.valor);
    r.multa = r.multaLancada = TruncaDuasCasas(debito.multa);
    r.juros = TruncaDuasCasas(debito.juros);
    r.correcao = TruncaDuasCasas(debito.correcao);
    r.jurosLancados = r.juros + r.correcao;
    r.encargos = r.multa + r.jurosLancados;
    r.taxa = TruncaDuasCasas(debito.taxa);
    r.total = r.valor + r.encargos + r.taxa;
    return r;
}

fw::Money ValorAtualizadoEmCentavos(const fw::Money& valor, const QDate& vencimento, const QDate& referencia,
                                    const IndicesPreco& indices)
{
    return AtualizaValorDebito(valor, vencimento, referencia, indices,
                               {.arredondamento = ArredondamentoEncargos::SomaEmCentavos})
        .total;
}

ParametrosAtualizacao ParametrosNotificacaoDebito()
{
    ParametrosAtualizacao p;
    p.multaSemVencimento = false;
    p.fimCorrecao = QDate(2013, 4, 1);
    p.taxa = fw::Money(2);
    return p;
}

QDate DataReferenciaNotificacao(const QDate& hoje, int anoTrabalho)
{
    return QDate(anoTrabalho, hoje.month(), 28);
}

}  // namespace core
