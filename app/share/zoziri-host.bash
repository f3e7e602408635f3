# bash completion for zoziri-host: its commands, each command's options, the values those
# options take, and file names.

_zoziri_host_options()
{
    case $1 in
        convert) echo "--ram --from --to --format --base --input-format" ;;
        info) echo "--ram --base --input-format" ;;
        compare) echo "--ram --through --base --input-format --default --max" ;;
        *) echo "--ram --radix --screenshot --size --base --input-format" ;;
    esac
}

_zoziri_host()
{
    local cur=${COMP_WORDS[COMP_CWORD]}
    local prev=${COMP_WORDS[COMP_CWORD - 1]}
    COMPREPLY=()

    case $prev in
        --ram)
            COMPREPLY=($(compgen -W "1024x8/256x32 1024x8 256x32/1024x8 2048x16/1024x32 4096x8/1024x32" -- "$cur"))
            return ;;
        --radix)
            local address data pairs=""
            for address in hex bin dec; do
                for data in hex bin dec; do
                    pairs+=" $address,$data"
                done
            done
            COMPREPLY=($(compgen -W "$pairs" -- "$cur"))
            return ;;
        --from | --to | --through)
            COMPREPLY=($(compgen -W "write read" -- "$cur"))
            return ;;
        --format | --input-format)
            COMPREPLY=($(compgen -W "hex ihex ihx s srec s19 s28 s37 mot mem bin" -- "$cur"))
            return ;;
        --base)
            COMPREPLY=($(compgen -W "0x00000000 0x80000000" -- "$cur"))
            return ;;
        --default)
            COMPREPLY=($(compgen -W "0x0 0xFF" -- "$cur"))
            return ;;
        --max)
            COMPREPLY=($(compgen -W "0 20 100" -- "$cur"))
            return ;;
        --size)
            COMPREPLY=($(compgen -W "800x900 1100x900 1600x1200" -- "$cur"))
            return ;;
        --screenshot)
            compopt -o filenames 2>/dev/null
            COMPREPLY=($(compgen -f -X '!*.png' -- "$cur") $(compgen -d -- "$cur"))
            return ;;
    esac

    # The command is the first word; without one the program edits.
    local command=edit
    case ${COMP_WORDS[1]} in
        edit | convert | info | compare) [[ $COMP_CWORD -gt 1 ]] && command=${COMP_WORDS[1]} ;;
    esac

    if [[ $cur == -* ]]; then
        local options
        options=$(_zoziri_host_options "$command")
        [[ $COMP_CWORD -eq 1 ]] && options+=" --help --version"
        COMPREPLY=($(compgen -W "$options" -- "$cur"))
        return
    fi

    compopt -o filenames 2>/dev/null
    COMPREPLY=($(compgen -f -- "$cur"))
    [[ $COMP_CWORD -eq 1 ]] && COMPREPLY+=($(compgen -W "edit convert info compare" -- "$cur"))
}

complete -F _zoziri_host zoziri-host
