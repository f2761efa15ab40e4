#pragma once
#include <QString>

namespace imports::testing {

// A line of a fixed-width file built by columns (counted from 1), blanks between the fields:
//     LinhaFixa().em(1, "00000007").em(9, "RUA NOVA")
class LinhaFixa {
public:
    LinhaFixa& em(int coluna, const QString& texto)
    {
        const int fim = coluna - 1 + int(texto.size());
        if (linha_.size() < fim) linha_ = linha_.leftJustified(fim, u' ');
        linha_.replace(coluna - 1, texto.size(), texto);
        return *this;
    }
    // Exactly `colunas` columns: cut or filled with blanks.
    LinhaFixa& ate(int colunas)
    {
        linha_ = linha_.leftJustified(colunas, u' ', true);
        return *this;
    }
    operator QString() const { return linha_; }

private:
    QString linha_;
};

}  // namespace imports::testing
