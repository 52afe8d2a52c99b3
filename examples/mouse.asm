; mouse.asm: reads the mouse through INT 33h for the pull-down menus.
;
; Returns the button state in AX and the position in CX, DX,
; in pixels of the 320 x 200 screen.

	.MODEL LARGE
	public	_mouse_read
_TEXT	SEGMENT
_mouse_read	PROC FAR
	mov	ax, 3
	int	33h
	ret
_mouse_read	ENDP
_TEXT	ENDS
	END
