#pragma once
// Puts the import screen's model straight into a state, as a test's setup or a gallery fixture
// needs it, without telling its watchers. The program changes the model only through its
// operations.
#include <Quenda2/importmodel/ProToolsImportSessionViewModel.h>

namespace quenda {

struct ImportSessionStateAccess {
    static ProToolsImportSessionViewModel::State& of(ProToolsImportSessionViewModel& model) { return model.state_; }
};

} // namespace quenda
