"""The simulated central of the purchasing network (see README.md)."""
