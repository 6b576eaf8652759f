#include "cli/misnamed.h"

#include "cli/output.h"
#include "cli/rename_plan.h"

namespace realsuffix::cli {

bool isMisnamed(std::string_view path, const FileDetection& outcome) {
    // The same question --rename asks, so the two can never disagree.
    const std::string_view result = outcome.detection.result;
    return wasExamined(outcome) && renamedPath(path, result, displayText(result)).has_value();
}

}  // namespace realsuffix::cli
