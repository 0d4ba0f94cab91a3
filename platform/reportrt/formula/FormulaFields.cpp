/*
 * Compiles a report body's formula field definitions into finished formulas kept by name. The
 * constructor hands its map to a short-lived FormulaFieldCompiler, which parses every definition
 * first and then compiles each depth first: the formula fields a formula reads are compiled before
 * it, path_ holds the chain being compiled so a circle is caught, and kinds_ keeps each field's
 * checked kind for the fields that read it. databaseFields then gives the database columns a set
 * of fields needs.
 */
#include "reportrt/formula/FormulaFields.h"

#include "api/ReportErrors.h"
#include "reportrt/common/RuntimeSource.h"
#include "reportrt/formula/FormulaTypeCheck.h"

#include <QStringList>

namespace qr::reportrt {

namespace {

// Parses every field, then checks and inlines them deepest first, so that each one's formula
// fields are already inlined, and their kinds known, when it is; a field met again on its own path
// is a circle.
class FormulaFieldCompiler {
  public:
    // All definitions are parsed before any is compiled, so a field may use one defined after it.
    // emplace keeps the first definition when two share a name, and the pair holds the
    // definition's address, so the definitions must outlive the compiler.
    FormulaFieldCompiler(const QList<FormulaFieldDef>& definitions, const FormulaParameters& parameters,
                         const QString& reportName, std::map<QString, Formula>& compiled)
        : reportName_(reportName), compiled_(compiled) {
        for (const FormulaFieldDef& definition : definitions)
            parsed_.emplace(definition.name,
                            std::pair(&definition, Formula::parse(definition.text, parameters,
                                                                  formulaFieldName(definition))));
    }

    // Runs in name order; a field already compiled as another's dependency comes straight back
    // from compile.
    void run() {
        for (auto& [name, parsed] : parsed_)
            compile(name);
    }

  private:
    // Returns the compiled formula, or null for a name that no definition has.
    const Formula* compile(const QString& name) {
        if (const auto done = compiled_.find(name); done != compiled_.end())
            return &done->second;
        const auto found = parsed_.find(name);
        if (found == parsed_.end())
            return nullptr;
        // A name already on the path closes a circle. With path [A, B] and A met again, circle is
        // [A, B, A] and the message reads "@A uses itself: @A uses @B uses @A", at the line of A's
        // definition.
        if (path_.contains(name)) {
            const QStringList circle = path_.mid(path_.indexOf(name)) << name;
            raise(runtime::errors::ReportLoadFailed,
                  QStringLiteral("cannot load report \"%1\", line %2: formula field @%3 uses itself: @%4")
                      .arg(reportName_)
                      .arg(parsed_.at(circle.first()).first->line)
                      .arg(name, circle.join(QStringLiteral(" uses @"))));
        }
        path_.append(name);
        Formula& parsed = found->second.second;
        // Dependencies first, so their kinds are in kinds_ before this field is checked.
        for (const FieldRef& field : parsed.fields())
            if (field.isFormula())
                compile(field.column);
        // Checked before inlining, so that a fault names the field and the position where it is written.
        kinds_[name] = checkFormulaTypes(parsed, [&](int field) {
            // A formula field read gives its checked kind; a database field is Unknown to the
            // check.
            const FieldRef& read = parsed.fields()[field];
            return read.isFormula() ? kinds_[read.column] : ValueKind::Unknown;
        });
        // The lookup finds each defined formula field read already in compiled_, since all were
        // compiled above, and returns its inlined formula.
        Formula inlined = std::move(parsed).inlined([this](const QString& used) { return compile(used); });
        // Popped once the field is done, so a later field that also uses it is not taken for a
        // circle.
        path_.removeLast();
        // std::map keeps element addresses stable, so the pointer returned here, and those find
        // returns, stay valid as more fields are added.
        return &compiled_.insert_or_assign(name, std::move(inlined)).first->second;
    }

    const QString& reportName_;
    std::map<QString, Formula>& compiled_;
    std::map<QString, std::pair<const FormulaFieldDef*, Formula>> parsed_;
    QStringList path_;
    std::map<QString, ValueKind> kinds_;
};

} // namespace

QString formulaFieldName(const FormulaFieldDef& definition) {
    return QStringLiteral("formula field @%1 (line %2)").arg(definition.name).arg(definition.line);
}

FormulaFields::FormulaFields(const QList<FormulaFieldDef>& definitions, const FormulaParameters& parameters,
                             const QString& reportName) {
    // The compiler holds references to reportName and formulas_ and lives only for this statement.
    FormulaFieldCompiler(definitions, parameters, reportName, formulas_).run();
}

const Formula* FormulaFields::find(const QString& name) const {
    const auto found = formulas_.find(name);
    return found == formulas_.end() ? nullptr : &found->second;
}

// Plain database fields come first in their given order, then those the formula fields read, each
// once: [A, @F] with @F reading B and A gives [A, B]. A formula field without a formula is
// skipped, and as formulas are inlined, what they read is database fields alone.
QList<FieldRef> FormulaFields::databaseFields(const QList<FieldRef>& fields) const {
    QList<FieldRef> database;
    const auto add = [&](const FieldRef& field) {
        if (!database.contains(field))
            database.append(field);
    };
    for (const FieldRef& field : fields)
        if (!field.isFormula())
            add(field);
    for (const FieldRef& field : fields)
        if (const Formula* formula = field.isFormula() ? find(field.column) : nullptr)
            for (const FieldRef& read : formula->fields())
                add(read);
    return database;
}

} // namespace qr::reportrt
