; mouse.asm: mouse driver for the menus
;

	.MODEL LARGE
	public	_mouse_init
_TEXT	SEGMENT
