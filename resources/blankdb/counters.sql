-- Key counters of a new file: the first item added gets 265 and the first mint added 68.
UPDATE sqlite_sequence SET seq = 67 WHERE name = 'tblMints';
INSERT INTO sqlite_sequence (name, seq) VALUES ('tblCoins', 264);
