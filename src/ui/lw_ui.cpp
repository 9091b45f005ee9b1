// Anchors the user-interface library while its folders fill up.
