# Sourced by the checks that start ./run.sh on ports of their own.
# pick_port_base below|above: the first of three ports outside the kernel's ephemeral range, so no other
# test's connection or ephemeral listener can be handed one of them, and none of them listening now.
# "below" takes them under the range and "above" over it, so two checks running at once never pick alike.
pick_port_base() {
  local low=32768 high=60999 first last base try
  read -r low high < /proc/sys/net/ipv4/ip_local_port_range 2>/dev/null || true
  if [ "$1" = above ] && [ $((65533 - high)) -ge 30 ]; then first=$((high + 1)) last=65533
  else first=20000 last=$((low - 3)); fi
  [ "$last" -gt "$first" ] || { first=20000 last=29997; }
  for try in $(seq 0 19); do
    base=$((first + (($$ + try * 997) % ((last - first) / 3)) * 3))
    if ! (exec 3<>"/dev/tcp/127.0.0.1/$base") 2>/dev/null && ! (exec 3<>"/dev/tcp/127.0.0.1/$((base + 1))") 2>/dev/null &&
       ! (exec 3<>"/dev/tcp/127.0.0.1/$((base + 2))") 2>/dev/null; then
      echo "$base"
      return 0
    fi
  done
  echo "$base"
}
