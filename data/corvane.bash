# bash completion for corvane                                  -*- shell-script -*-

_corvane() {
    local cur prev words cword
    # "=" keeps --set's name=value one word here; readline still completes only the part
    # after it.
    _init_completion -n = || return

    case $prev in
    --select)
        # Positions and names of the running Corvane's groups; nothing when none runs.
        local position name candidate
        while IFS=$'\t' read -r position name _; do
            for candidate in "$position" "$name"; do
                [[ -n $candidate && $candidate == "$cur"* ]] &&
                    COMPREPLY+=("$(printf '%q' "$candidate")")
            done
        done < <(corvane --groups 2>/dev/null)
        return
        ;;
    --set)
        if [[ $cur == *=* ]]; then
            local values
            case ${cur%%=*} in
            edge) values="bottom left right top" ;;
            fold) values="never withNotch always" ;;
            compact | names | shortcuts | hidden) values="on off" ;;
            esac
            COMPREPLY=($(compgen -W "$values" -- "${cur#*=}"))
        else
            COMPREPLY=($(compgen -S = -W "edge fold compact names shortcuts hidden" -- "$cur"))
            compopt -o nospace
        fi
        return
        ;;
    --render)
        _filedir -d
        return
        ;;
    esac

    local options="--apps --groups --select --set --quit --render --help --help-all --version"
    [[ " ${words[*]} " == *" --apps "* ]] && options="--json"
    COMPREPLY=($(compgen -W "$options" -- "$cur"))
} &&
    complete -F _corvane corvane
