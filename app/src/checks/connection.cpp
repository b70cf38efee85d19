#include "checks/connection.hpp"

namespace tavik {

ConnectionResults design_steel_connections(const Project& /*p*/, std::span<const fea::ResultSet* const> /*sets*/) {
    return {};
}

}  // namespace tavik
