#pragma once

// What the answer to a question box was; the logic asks through its view and goes on by it.
enum class Answer { Ok, Cancel, Retry, Yes, No };
