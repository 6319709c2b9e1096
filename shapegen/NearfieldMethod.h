#ifndef SHAPEGEN_NEARFIELDMETHOD_H
#define SHAPEGEN_NEARFIELDMETHOD_H

// What a solver's run does about the near field. Only a run without near
// field builds its target from a construction string; the other two get an
// empty target that the solver fills itself.
enum NearfieldMethod {
    NearfieldMethodNo = 0,
    NearfieldMethodPrepare = 1,
    NearfieldMethodDo = 2,
    NearfieldMethodEnd = 3
};

#endif
