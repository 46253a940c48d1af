#pragma once

#include "vbscript/Variant.h"

#include <QHash>
#include <QString>

#include <memory>
#include <vector>

namespace vbs {

struct ClassDef;
struct GlobalEntry;
struct Procedure;

// ---- Expressions -----------------------------------------------------------

struct Expr {
    enum class Kind { Literal, Name, Member, Call, Unary, Binary, New, Me, Paren, Missing };
    explicit Expr(Kind k) : kind(k) {}
    virtual ~Expr() = default;
    Kind kind;
    int line = 0;
    int column = 0;
    int depth = 1; // height of the tree below, bounded by the parser
};
using ExprPtr = std::unique_ptr<Expr>;

struct LiteralExpr : Expr {
    LiteralExpr() : Expr(Kind::Literal) {}
    Variant value;
};

// What a name stands for, decided once the whole procedure or class is known.
struct NameBinding {
    enum class Kind {
        Global,   // looked up among globals at run time (cached)
        Local,    // a slot of the running procedure
        Return,   // the return value slot of the running Function/Property Get
        Field,    // a field of Me
        Member,   // a Sub/Function/Property of Me
        Constant, // a Const of the procedure: `constant`
        Dynamic,  // code run by Execute: found by name at run time
    };
    Kind kind = Kind::Global;
    int slot = -1;         // Local, Return, Field
    int fallbackSlot = -1; // Global inside a procedure: the implicit local
    Variant constant;
    // Global lookup cache.
    GlobalEntry *cached = nullptr;
    quint64 cachedGeneration = 0;
};

struct NameExpr : Expr {
    NameExpr() : Expr(Kind::Name) {}
    QString name;  // as written
    QString lower;
    NameBinding binding;
};

struct ClassMember;

// A member of a script class found by name: a field, or a Sub, Function or
// Property. Use sites keep the last one found, with the class it is of, so
// that calling it again on an object of that class needs no name lookup.
struct MemberLookup {
    const ClassDef *cls = nullptr;
    int field = -1;
    const ClassMember *member = nullptr;
};

// obj.name, or .name inside With when `object` is null.
struct MemberExpr : Expr {
    MemberExpr() : Expr(Kind::Member) {}
    ExprPtr object;
    QString name;
    QString lower;
    mutable MemberLookup lookup;
};

// target(args): a call, an array element or a default member.
struct CallExpr : Expr {
    CallExpr() : Expr(Kind::Call) {}
    ExprPtr target;
    std::vector<ExprPtr> args; // Missing entries for omitted arguments
    // The procedure these arguments were last found to pass directly to.
    const Procedure *passesDirectlyTo = nullptr;
    bool spaceBeforeParen = false; // "F (x)" rather than "F(x)"
};

enum class UnaryOp { Negate, Plus, Not };

struct UnaryExpr : Expr {
    UnaryExpr() : Expr(Kind::Unary) {}
    UnaryOp op = UnaryOp::Negate;
    ExprPtr operand;
};

enum class BinaryOp {
    Add, Subtract, Multiply, Divide, IntDivide, Mod, Power, Concat,
    Equal, NotEqual, Less, LessEqual, Greater, GreaterEqual, Is,
    And, Or, Xor, Eqv, Imp,
};

struct BinaryExpr : Expr {
    BinaryExpr() : Expr(Kind::Binary) {}
    BinaryOp op = BinaryOp::Add;
    ExprPtr left;
    ExprPtr right;
};

struct NewExpr : Expr {
    NewExpr() : Expr(Kind::New) {}
    QString className;
    QString lower;
};

// (expr): the same value, but never passed ByRef.
struct ParenExpr : Expr {
    ParenExpr() : Expr(Kind::Paren) {}
    ExprPtr inner;
};

// ---- Statements ------------------------------------------------------------

struct Stmt;
using StmtPtr = std::unique_ptr<Stmt>;
using Block = std::vector<StmtPtr>;

struct Stmt {
    enum class Kind {
        Nop, Assign, Call, Dim, ReDim, If, Select, For, ForEach, Do, While, With, Exit,
        OnError, Erase, Randomize,
    };
    explicit Stmt(Kind k) : kind(k) {}
    virtual ~Stmt() = default;
    Kind kind;
    int line = 0;
    int column = 0;
};

struct NopStmt : Stmt {
    NopStmt() : Stmt(Kind::Nop) {}
};

struct AssignStmt : Stmt {
    AssignStmt() : Stmt(Kind::Assign) {}
    ExprPtr target; // Name, Member or Call
    ExprPtr value;
    bool isSet = false;
    // `s = s & a & b`: append in place when s holds a string.
    bool appendsToTarget = false;
};

struct CallStmt : Stmt {
    CallStmt() : Stmt(Kind::Call) {}
    ExprPtr target; // Name or Member (or any expression for default members)
    std::vector<ExprPtr> args;
    const Procedure *passesDirectlyTo = nullptr; // as in CallExpr
};

struct DimVar {
    std::unique_ptr<NameExpr> name;
    std::vector<qint32> upperBounds; // Dim a(3, 4)
    bool isArray = false;            // Dim a() or Dim a(3)
};

struct DimStmt : Stmt {
    DimStmt() : Stmt(Kind::Dim) {}
    std::vector<DimVar> vars;
};

struct ReDimItem {
    ExprPtr target;
    std::vector<ExprPtr> upperBounds;
};

struct ReDimStmt : Stmt {
    ReDimStmt() : Stmt(Kind::ReDim) {}
    bool preserve = false;
    std::vector<ReDimItem> items;
};

struct IfBranch {
    ExprPtr condition;
    Block body;
};

struct IfStmt : Stmt {
    IfStmt() : Stmt(Kind::If) {}
    std::vector<IfBranch> branches;
    Block elseBody;
};

struct CaseClause {
    std::vector<ExprPtr> values;
    Block body;
};

struct SelectStmt : Stmt {
    SelectStmt() : Stmt(Kind::Select) {}
    ExprPtr subject;
    std::vector<CaseClause> cases;
    bool hasElse = false;
    Block elseBody;
};

struct ForStmt : Stmt {
    ForStmt() : Stmt(Kind::For) {}
    ExprPtr variable;
    ExprPtr from;
    ExprPtr to;
    ExprPtr step; // may be null
    Block body;
};

struct ForEachStmt : Stmt {
    ForEachStmt() : Stmt(Kind::ForEach) {}
    ExprPtr variable;
    ExprPtr collection;
    Block body;
};

struct DoStmt : Stmt {
    enum class Test { None, PreWhile, PreUntil, PostWhile, PostUntil };
    DoStmt() : Stmt(Kind::Do) {}
    Test test = Test::None;
    ExprPtr condition;
    Block body;
};

struct WhileStmt : Stmt {
    WhileStmt() : Stmt(Kind::While) {}
    ExprPtr condition;
    Block body;
};

struct WithStmt : Stmt {
    WithStmt() : Stmt(Kind::With) {}
    ExprPtr object;
    Block body;
};

struct ExitStmt : Stmt {
    enum class What { Do, For, Procedure };
    ExitStmt() : Stmt(Kind::Exit) {}
    What what = What::Do;
};

struct OnErrorStmt : Stmt {
    OnErrorStmt() : Stmt(Kind::OnError) {}
    bool resumeNext = false;
};

struct EraseStmt : Stmt {
    EraseStmt() : Stmt(Kind::Erase) {}
    ExprPtr target;
};

struct RandomizeStmt : Stmt {
    RandomizeStmt() : Stmt(Kind::Randomize) {}
    ExprPtr seed; // may be null
};

// ---- Procedures, classes, programs -----------------------------------------

struct Param {
    QString name;
    QString lower;
    bool byVal = false;
};

struct Procedure {
    enum class Kind { Sub, Function, PropertyGet, PropertyLet, PropertySet };
    Kind kind = Kind::Sub;
    QString name;
    QString lower;
    std::vector<Param> params; // slots 0..n-1
    Block body;
    int slotCount = 0;
    int returnSlot = -1; // Function and Property Get
    QHash<QString, int> localSlots; // declared names, for Execute
    ClassDef *owner = nullptr;
    bool isPublic = true;
    bool isDefault = false;
    bool optionExplicit = false;
    int line = 0;
    int column = 0;
};

struct FieldDef {
    QString name;
    QString lower;
    bool isPublic = true;
    bool isArray = false;
    std::vector<qint32> upperBounds;
};

struct ClassMember {
    Procedure *get = nullptr;    // Function, Sub or Property Get
    Procedure *let = nullptr;    // Property Let
    Procedure *set = nullptr;    // Property Set
    bool isPublic = true;
};

struct ClassDef {
    QString name;
    QString lower;
    std::vector<FieldDef> fields;
    QHash<QString, int> fieldIndex;
    QHash<QString, ClassMember> members;
    QString defaultMember; // lower case, empty when none
    Procedure *initialize = nullptr;
    Procedure *terminate = nullptr;
    std::vector<std::unique_ptr<Procedure>> procedures;
};

struct ConstDef {
    QString name;
    QString lower;
    Variant value;
};

// One piece of source given to addCode, ExecuteGlobal or Execute.
struct Program {
    Block topLevel;
    std::vector<std::unique_ptr<Procedure>> procedures;
    std::vector<std::unique_ptr<ClassDef>> classes;
    std::vector<ConstDef> constants;       // top-level Const
    std::vector<const DimVar *> variables; // top-level Dim/Public/Private/ReDim names
    bool optionExplicit = false;
    // About what the compiled code takes in memory (nodes, names), for the
    // script's memory budget: code that ExecuteGlobal adds is held too.
    qint64 estimatedBytes = 0;
};

} // namespace vbs
