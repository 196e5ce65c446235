SELECT "Zürich_Ωμέγα", 'ünï ☃ 𝄞' FROM tabelle_ä WHERE n <> 'a''b';
