/*
 * Answers per-operation facts about arguments and results, each as a switch over the operation
 * codes. It reports how many texts an operation pops, whether it leaves a text, whether its first
 * argument word is a KeyBlock, and how many argument words it takes. Codes not listed fall to 0 or
 * false.
 */
#include "drivers/driver_interface/op_codes.h"

namespace di {

int TextArgumentCount(std::int32_t code) {
  switch (code) {
    case OpBuildIndex:
    case OpCopy:
    case OpRename:
    case OpSend:
    case OpReset:
    case OpResetKey:
    case OpReget:
    case OpRegetKey:
    case OpGetProperty:
    case OpBlobGetProperty:
    case OpBlobSetSlice:
      return 1;
    // These three pop two texts; the eleven cases above pop one.
    case OpBuildIndexFilter:
    case OpSetProperty:
    case OpBlobSetProperty:
      return 2;
    default:
      return 0;
  }
}

bool AnswersText(std::int32_t code) {
  switch (code) {
    case OpName:
    case OpSend:
    case OpPosition:
    case OpPositionKey:
    case OpGetProperty:
    case OpBlobGetProperty:
    case OpBlobGetSlice:
      return true;
    default:
      return false;
  }
}

// OpDuplicate is a key operation here, while OpDuplicateAny is not.
bool IsKeyOperation(std::int32_t code) {
  switch (code) {
    case OpBuildIndex:
    case OpBuildKey:
    case OpGetByKey:
    case OpGetKeyPointer:
    case OpPointerKey:
    case OpRecordsKey:
    case OpBuildIndexFilter:
    case OpSetFileKey:
    case OpSetKey:
    case OpSetKeyValue:
    case OpSetKeyPointer:
    case OpSetKeyValuePointer:
    case OpDuplicate:
    case OpPositionKey:
    case OpResetKey:
    case OpRegetKey:
      return true;
    default:
      return false;
  }
}

// Listed codes return their count outright, a key operation's KeyBlock included, e.g. 2 for
// OpGetKeyPointer. An unlisted key operation such as OpBuildIndex takes just its KeyBlock, 1, and
// any other code, in range or not, takes 0.
int ArgumentWordCount(std::int32_t code) {
  switch (code) {
    case OpGet:
    case OpHoldTimed:
    case OpLockTimed:
    case OpOpen:
    case OpSetPointer:
    case OpShare:
    case OpSkip:
    case OpAddLength:
    case OpPutPointer:
    case OpAppendLength:
    case OpSetProperty:
    case OpGetProperty:
    case OpBlobSize:
    case OpBlobSetProperty:
    case OpBlobGetProperty:
      return 1;
    case OpGetKeyPointer:
    case OpSetKeyValue:
    case OpSetKeyPointer:
    case OpSetKeyValuePointer:
    case OpGetPointerLength:
    case OpPutPointerLength:
      return 2;
    case OpBlobGetSlice:
    case OpBlobSetSlice:
      return 3;
    default:
      return IsKeyOperation(code) ? 1 : 0;
  }
}

}  // namespace di
