#pragma once
// The forum's daily sign-in task.

namespace korvane {

class Runtime;

void RunDailySignIn();
void SignInFromLabel();

void BindSignInRoutines(Runtime& runtime);

}  // namespace korvane
