/*
 * Ties each of seven charge kinds to a pair of classes: a data module that passes its kind
 * constant to ModuloAlvara, and a form that creates that module and hands it to FormularioAlvara.
 * Creating the form is therefore enough to fix the kind for its whole life. The classes add no
 * state or logic of their own, so whatever differs between kinds is decided by the constant and
 * the two base classes. Q_OBJECT gives each class its own meta-object, which lets qobject_cast and
 * class names tell them apart.
 */
#pragma once
#include "permits/FormularioAlvara.h"

// The demolition, allotment and "other" permits the habite-se, and the construction, renovation and subdivision permits: each kind is its row of the table in
// Alvaras.cpp, its data module and its form.

class TdmAlvaraDemolicao : public permits::ModuloAlvara {
    Q_OBJECT
public:
    explicit TdmAlvaraDemolicao(QObject* parent = nullptr) : ModuloAlvara(permits::AlvaraDemolicao, parent) {}
};

class TFrm_AlvaraDemolicao : public permits::FormularioAlvara {
    Q_OBJECT
public:
    // The module is created while the base's arguments are evaluated, when the form is not yet
    // constructed and cannot be its parent. The pointer goes straight to FormularioAlvara; this
    // class keeps no copy.
    explicit TFrm_AlvaraDemolicao(QWidget* owner = nullptr) : FormularioAlvara(owner, new TdmAlvaraDemolicao) {}
};

class TdmAlvaraLoteamento : public permits::ModuloAlvara {
    Q_OBJECT
public:
    explicit TdmAlvaraLoteamento(QObject* parent = nullptr) : ModuloAlvara(permits::AlvaraLoteamento, parent) {}
};

class TFrm_AlvaraLoteamento : public permits::FormularioAlvara {
    Q_OBJECT
public:
    explicit TFrm_AlvaraLoteamento(QWidget* owner = nullptr) : FormularioAlvara(owner, new TdmAlvaraLoteamento) {}
};

class TdmAlvaraOutros : public permits::ModuloAlvara {
    Q_OBJECT
public:
    explicit TdmAlvaraOutros(QObject* parent = nullptr) : ModuloAlvara(permits::AlvaraOutros, parent) {}
};

class TFrm_AlvaraOutros : public permits::FormularioAlvara {
    Q_OBJECT
public:
    explicit TFrm_AlvaraOutros(QWidget* owner = nullptr) : FormularioAlvara(owner, new TdmAlvaraOutros) {}
};

// The habite-se uses the same bases although its number is stored in IDHABITESE instead of
// IDALVARA, so shared code cannot assume the key's name.
class TdmHabitese : public permits::ModuloAlvara {
    Q_OBJECT
public:
    explicit TdmHabitese(QObject* parent = nullptr) : ModuloAlvara(permits::Habitese, parent) {}
};

class TFrm_Habitese : public permits::FormularioAlvara {
    Q_OBJECT
public:
    explicit TFrm_Habitese(QWidget* owner = nullptr) : FormularioAlvara(owner, new TdmHabitese) {}
};

class TdmAlvaraConstrucao : public permits::ModuloAlvara {
    Q_OBJECT
public:
    explicit TdmAlvaraConstrucao(QObject* parent = nullptr) : ModuloAlvara(permits::AlvaraConstrucao, parent) {}
};

class TFrm_AlvaraConstrucao : public permits::FormularioAlvara {
    Q_OBJECT
public:
    explicit TFrm_AlvaraConstrucao(QWidget* owner = nullptr) : FormularioAlvara(owner, new TdmAlvaraConstrucao) {}
};

class TdmAlvaraReforma : public permits::ModuloAlvara {
    Q_OBJECT
public:
    explicit TdmAlvaraReforma(QObject* parent = nullptr) : ModuloAlvara(permits::AlvaraReforma, parent) {}
};

class TFrm_AlvaraReforma : public permits::FormularioAlvara {
    Q_OBJECT
public:
    explicit TFrm_AlvaraReforma(QWidget* owner = nullptr) : FormularioAlvara(owner, new TdmAlvaraReforma) {}
};

class TdmAlvaraDesmembramento : public permits::ModuloAlvara {
    Q_OBJECT
public:
    explicit TdmAlvaraDesmembramento(QObject* parent = nullptr) : ModuloAlvara(permits::AlvaraDesmembramento, parent) {}
};

class TFrm_AlvaraDesmembramento : public permits::FormularioAlvara {
    Q_OBJECT
public:
    explicit TFrm_AlvaraDesmembramento(QWidget* owner = nullptr) : FormularioAlvara(owner, new TdmAlvaraDesmembramento) {}
};
