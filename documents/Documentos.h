#pragma once
#include "documents/DocumentosOficiais.h"

// Declarations, official letters and requests: each kind is its row in DocumentosOficiais.cpp, its data module
// and its form.

class TdmDeclaracoes : public documents::ModuloDocumento {
    Q_OBJECT
public:
    explicit TdmDeclaracoes(QObject* parent = nullptr) : ModuloDocumento(documents::Declaracao, parent) {}
};

class TFrm_Declaracoes : public documents::FormularioDocumento {
    Q_OBJECT
public:
    explicit TFrm_Declaracoes(QWidget* owner = nullptr) : FormularioDocumento(owner, new TdmDeclaracoes) {}
};

class TdmOficios : public documents::ModuloDocumento {
    Q_OBJECT
public:
    explicit TdmOficios(QObject* parent = nullptr) : ModuloDocumento(documents::Oficio, parent) {}
};

class TFrm_Oficios : public documents::FormularioDocumento {
    Q_OBJECT
public:
    explicit TFrm_Oficios(QWidget* owner = nullptr) : FormularioDocumento(owner, new TdmOficios) {}
};

class TdmRequerimentos : public documents::ModuloDocumento {
    Q_OBJECT
public:
    explicit TdmRequerimentos(QObject* parent = nullptr) : ModuloDocumento(documents::Requerimento, parent) {}
};

class TFrm_Requerimentos : public documents::FormularioDocumento {
    Q_OBJECT
public:
    explicit TFrm_Requerimentos(QWidget* owner = nullptr) : FormularioDocumento(owner, new TdmRequerimentos) {}
};
