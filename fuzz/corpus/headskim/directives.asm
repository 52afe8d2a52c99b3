; title

		public a
    public b
	Title c
	TITLE d
label:
