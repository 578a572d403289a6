# bash completion for sentavi-scan: its options, the values of those that take a list of
# names, and file names where a file goes. Installed in bash-completion's folder, where it is
# read the first time sentavi-scan is completed.

_sentavi_scan() {
  local cur=${COMP_WORDS[COMP_CWORD]} prev=${COMP_WORDS[COMP_CWORD - 1]}
  local options='--domain --kind --items --transfers --members-at-once --main-site --minihome --pause
    --retry-pause --format --output --resume --resume-any-scan --shard --input
    --progress-interval --quiet --merge --compare --summary --help --help-all --version'
  # An option and its value joined by "=": three words where "=" breaks words (as it does
  # unless COMP_WORDBREAKS lacks it), one otherwise.
  if [[ $prev == = && $COMP_CWORD -ge 2 ]]; then
    prev=${COMP_WORDS[COMP_CWORD - 2]}
  elif [[ $cur == = ]]; then
    prev=${COMP_WORDS[COMP_CWORD - 1]}
    cur=
  elif [[ $cur == -*=* ]]; then
    prev=${cur%%=*}
    cur=${cur#*=}
  fi
  case $prev in
    --kind)
      COMPREPLY=($(compgen -W 'simple standard detailed' -- "$cur"))
      return
      ;;
    --format)
      COMPREPLY=($(compgen -W 'text jsonl csv html' -- "$cur"))
      return
      ;;
    --items)
      # A list separated by commas: the names after the last comma.
      local before=
      [[ $cur == *,* ]] && before=${cur%,*},
      COMPREPLY=($(compgen -P "$before" -W 'home intro diary photo board' -- "${cur##*,}"))
      compopt -o nospace 2>/dev/null
      return
      ;;
    --transfers)
      COMPREPLY=($(compgen -W '1 2 3 4 5 6' -- "$cur"))
      return
      ;;
    --output | --input | --merge | --compare)
      compopt -o filenames 2>/dev/null
      COMPREPLY=($(compgen -f -- "$cur"))
      return
      ;;
    --members-at-once | --main-site | --minihome | --pause | --retry-pause | --shard | \
      --progress-interval)
      return
      ;;
  esac
  if [[ $cur == -* ]]; then
    COMPREPLY=($(compgen -W "$options" -- "$cur"))
    return
  fi
  # A target, or a file of reports to merge, compare or sum up.
  compopt -o filenames 2>/dev/null
  COMPREPLY=($(compgen -f -- "$cur"))
}
complete -F _sentavi_scan sentavi-scan
