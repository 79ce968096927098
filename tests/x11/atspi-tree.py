#!/usr/bin/python3
"""Prints what a screen reader finds of one application over AT-SPI: a line for each
accessible object on screen, depth first, as

    role<TAB>name<TAB>description<TAB>names of its labels<TAB>states

where the states are "selected" and "checked" when they hold.

Usage: atspi-tree.py APPLICATION-NAME. Exits 1 when no such application is registered."""

import sys

import pyatspi


def walk(node, depth=0):
    if node is None or depth > 40:
        return
    try:
        state = node.getState()
        if node.getRole() != pyatspi.ROLE_APPLICATION and not state.contains(
                pyatspi.STATE_SHOWING):
            return
        labels = [target.name or ""
                  for relation in node.getRelationSet()
                  if relation.getRelationType() == pyatspi.RELATION_LABELLED_BY
                  for target in (relation.getTarget(i)
                                 for i in range(relation.getNTargets()))]
        states = [word for word, flag in (("selected", pyatspi.STATE_SELECTED),
                                          ("checked", pyatspi.STATE_CHECKED))
                  if state.contains(flag)]
        fields = [node.getRoleName(), node.name or "", node.description or "",
                  "|".join(labels), ",".join(states)]
        count = node.childCount
    except Exception:  # an object that went away while being read
        return
    print("\t".join(field.replace("\t", " ").replace("\n", " ") for field in fields))
    for index in range(count):
        try:
            child = node.getChildAtIndex(index)
        except Exception:
            continue
        walk(child, depth + 1)


def main():
    wanted = sys.argv[1].lower()
    found = False
    for application in pyatspi.Registry.getDesktop(0):
        if application is not None and (application.name or "").lower() == wanted:
            found = True
            walk(application)
    return 0 if found else 1


if __name__ == "__main__":
    sys.exit(main())
