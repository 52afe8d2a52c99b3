; a
;

	public x
