"""The simulated support server (see README.md)."""
