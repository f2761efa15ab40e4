#pragma once
#include "framework/forms/SearchDialog.h"

// The five factor searches: each picks one code of its factor table by description or code and returns the
// code and the description in RetornoPesquisa1 and 2. A code typed is searched filled with "0" to 4 characters.

class TFrm_PesquisaFConservacao : public fw::forms::SearchDialog {
    Q_OBJECT
public:
    explicit TFrm_PesquisaFConservacao(QWidget* owner = nullptr);
};

class TFrm_PesquisaFPedologia : public fw::forms::SearchDialog {
    Q_OBJECT
public:
    explicit TFrm_PesquisaFPedologia(QWidget* owner = nullptr);
};

class TFrm_PesquisaFTopografia : public fw::forms::SearchDialog {
    Q_OBJECT
public:
    explicit TFrm_PesquisaFTopografia(QWidget* owner = nullptr);
};

class TFrm_PesquisaFSituacao : public fw::forms::SearchDialog {
    Q_OBJECT
public:
    explicit TFrm_PesquisaFSituacao(QWidget* owner = nullptr);
};

class TFrm_PesquisaFTipoImovel : public fw::forms::SearchDialog {
    Q_OBJECT
public:
    explicit TFrm_PesquisaFTipoImovel(QWidget* owner = nullptr);
};
