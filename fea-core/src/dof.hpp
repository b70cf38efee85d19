// Equations of the global system: analysis errors and their texts, model validation, and the
// numbering of joint DOFs (restraints, rigid floor diaphragms, reverse Cuthill–McKee order).
// Every joint DOF is a weighted sum of equation values (DofMap rows). Assembly, solving and
// element matrices are left to other modules. Indices in all texts are 0-based.
#pragma once

#include "model.hpp"

#include <array>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <ostream>
#include <span>
#include <string>
#include <variant>
#include <vector>

namespace fea {

// ---------------------------------------------------------------- errors

// What an equation moves: a joint, or a floor diaphragm's master.
struct DofPlace {
    bool diaphragm = false;  // a diaphragm's equation, else a joint's
    std::size_t index = 0;   // joint index, or index into FeModel::diaphragms
};

struct UnstableDof {
    std::string label;      // dof_label of the equation whose pivot vanished
    double pivot = 0.0;     // reduced pivot found before it was replaced
    double diagonal = 0.0;  // diagonal entry as assembled
    DofPlace place;         // of the same equation
};

// The model object a problem of an invalid model concerns.
struct ModelPlace {
    enum class Kind : std::uint8_t { None, Joint, Frame, Shell, Section, Material, Diaphragm };
    Kind kind = Kind::None;
    std::size_t index = 0;  // into the model's list of that kind
};

struct InvalidModel {
    std::vector<std::string> problems;  // one text per problem, in check order
    std::vector<ModelPlace> places;     // one per problem, the same order
};
struct Unstable {
    std::vector<UnstableDof> dofs;  // in equation order
    std::string cause;              // why, when known beyond the pivots (shown after the labels)
};
struct LoadOnFreeDof {
    std::string label;             // DOF label of the first loaded DOF without stiffness
    DofPlace place;                // of the same DOF
    std::vector<DofPlace> places;  // of every such DOF of the case, the first first; may be empty
};
struct ModalFailed {
    std::string reason;
};

// Why an analysis failed; a plain value that owns its texts.
struct AnalysisError {
    std::variant<InvalidModel, Unstable, LoadOnFreeDof, ModalFailed> error;

    // `places` is padded with Kind::None to one per problem.
    static AnalysisError invalid_model(std::vector<std::string> problems, std::vector<ModelPlace> places = {}) {
        places.resize(problems.size());
        return {InvalidModel{std::move(problems), std::move(places)}};
    }
    static AnalysisError unstable(std::vector<UnstableDof> dofs) { return {Unstable{std::move(dofs), {}}}; }
    static AnalysisError load_on_free_dof(std::string label, DofPlace place = {}, std::vector<DofPlace> places = {}) {
        return {LoadOnFreeDof{std::move(label), place, std::move(places)}};
    }
    static AnalysisError modal_failed(std::string reason) { return {ModalFailed{std::move(reason)}}; }

    // Display form, e.g. "invalid model: a; b" or "structure is unstable at 2 DOF(s): …".
    std::string to_string() const;
};

// Writes the display form; a failing stream is left in its failed state.
std::ostream& operator<<(std::ostream& os, const AnalysisError& e);

// Every problem of the model, in check order; nothing when the model is valid.
std::optional<AnalysisError> validate_fe_model(const FeModel& model);

// ---------------------------------------------------------------- numbering

struct DiaphragmMaster {
    std::size_t diaphragm = 0;        // index into FeModel::diaphragms
    Vec3 centroid;                    // m, mean of the member joints
    std::array<std::size_t, 3> eq{};  // equations of UX, UY, RZ (consecutive)
};

struct DofLabel {
    enum class Kind : std::uint8_t { Joint, Diaphragm };
    Kind kind = Kind::Joint;
    std::size_t index = 0;       // joint index, or index into DofMap::masters
    std::uint8_t component = 0;  // 0–5 for a joint, 0–2 (UX, UY, RZ) for a master
};

struct DofMap {
    std::vector<std::size_t> row_start;  // 6 × joints + 1; row r = 6 × joint + component
    std::vector<std::size_t> term_eq;    // equation of each term
    std::vector<double> term_coef;       // coefficient of each term
    std::vector<DiaphragmMaster> masters;
    std::vector<DofLabel> labels;    // one per equation
    std::vector<std::string> notes;  // numbering notes, in joint order
    std::size_t equation_count = 0;
};

// The terms of one joint DOF row, as parallel views into the map.
struct DofRow {
    std::span<const std::size_t> eq;
    std::span<const double> coef;
};

struct ElementDofTerm {
    std::size_t local = 0;  // 6 × end + component, 0–11
    std::size_t equation = 0;
    double coefficient = 0.0;
};

// Per joint, whether a member, a shell, a spring or a floor diaphragm (with a master) reaches it.
// A joint nothing reaches has no stiffness at all: it takes no equations and reads zero.
std::vector<char> joints_reached(const FeModel& model);

// Never fails; joints excluded from a diaphragm are reported in `notes`. A joint nothing reaches
// (joints_reached) takes no equation: its rows are empty, as a restrained component's are.
DofMap number_dofs(const FeModel& model);

DofRow dof_row(const DofMap& map, std::size_t joint, std::size_t component);

// Six values UX … RZ; a restrained component reads −0.0.
std::array<double, 6> joint_displacement(const DofMap& map, std::size_t joint, std::span<const double> values);

// Equations named by the joint's rows for components [first, last), repeats included.
std::vector<std::size_t> joint_equations(const DofMap& map, std::size_t joint, std::size_t first = 0,
                                         std::size_t last = 6);

// Human-readable name of an equation, e.g. "joint 13 UZ" or "diaphragm 'D1 (z=3.50)' RZ".
std::string dof_label(const FeModel& model, const DofMap& map, std::size_t equation);

// The same name for a joint's component 0–5, whether it has an equation or not.
std::string joint_dof_label(const FeModel& model, std::size_t joint, std::size_t component);

// The joint or diaphragm an equation moves.
DofPlace dof_place(const DofMap& map, std::size_t equation);

// Terms of a two-joint element; `out` is emptied first (the caller reuses it).
void expand_element_dofs(const DofMap& map, std::size_t a, std::size_t b, std::vector<ElementDofTerm>& out);

}  // namespace fea
