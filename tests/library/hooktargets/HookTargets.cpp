// Functions with hand-written first instructions, in a module of their own, so the hook engine's
// tests know exactly what it has to decode and relocate.
asm(R"(
    .intel_syntax noprefix
    .text

    .globl hk_plain
    .type hk_plain, @function
hk_plain:                       # edi * 3; 14 bytes before the first branch
    push rbp
    mov rbp, rsp
    mov ecx, 0x11111111
    mov eax, edi
    imul eax, eax, 3
    nop dword ptr [rax + 0]
    pop rbp
    ret
    .size hk_plain, .-hk_plain

    .globl hk_plain2
    .type hk_plain2, @function
hk_plain2:                      # edi + 5
    push rbp
    mov rbp, rsp
    lea eax, [rdi + 5]
    pop rbp
    ret
    .size hk_plain2, .-hk_plain2

    .globl hk_riprel
    .type hk_riprel, @function
hk_riprel:                      # 40 + rdi, through a RIP-relative load
    mov rax, qword ptr [rip + hk_value]
    add rax, rdi
    ret
    .size hk_riprel, .-hk_riprel

    .globl hk_lea
    .type hk_lea, @function
hk_lea:                         # table[edi], through a RIP-relative lea
    lea rax, [rip + hk_table]
    mov eax, dword ptr [rax + rdi * 4]
    ret
    .size hk_lea, .-hk_lea

    .globl hk_branch
    .type hk_branch, @function
hk_branch:                      # -1 for 0, else edi + 1; a short conditional jump in the prologue
    test edi, edi
    je 1f
    lea eax, [rdi + 1]
    ret
1:  mov eax, -1
    ret
    .size hk_branch, .-hk_branch

    .globl hk_call
    .type hk_call, @function
hk_call:                        # 2 * edi + 1; starts with a call
    call hk_double
    add eax, 1
    ret
    .size hk_call, .-hk_call
hk_double:
    lea eax, [rdi + rdi]
    ret

    .globl hk_short
    .type hk_short, @function
hk_short:                       # too short to patch
    xor eax, eax
    ret
    .size hk_short, .-hk_short
    .globl hk_after_short
    .type hk_after_short, @function
hk_after_short:
    mov eax, 7
    ret
    .size hk_after_short, .-hk_after_short

    .globl hk_evex
    .type hk_evex, @function
hk_evex:                        # vpxorq zmm0, zmm0, zmm0: not decoded by the engine
    .byte 0x62, 0xF1, 0xFD, 0x48, 0xEF, 0xC0
    xor eax, eax
    ret
    .size hk_evex, .-hk_evex

    .globl hk_loopback
    .type hk_loopback, @function
hk_loopback:                    # a loop whose branch goes back into the bytes a patch replaces
1:  dec edi
    jnz 1b
    mov eax, 5
    ret
    .size hk_loopback, .-hk_loopback

    .data
    .p2align 3
hk_value:
    .quad 40
hk_table:
    .long 10, 20, 30, 40
    .text
    .att_syntax prefix
)");
