#pragma once

// The loopback service that tests and the sample service run the program against.
