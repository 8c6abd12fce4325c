// "/admin/social-media/comments": the sample comments and the reply dialog.
import * as React from 'react'
import { Button } from '@ui/button'
import { Dialog, DialogContent, DialogFooter, DialogHeader, DialogTitle } from '@ui/dialog'
import { PageHeader } from '@ui/page-header'
import { Textarea } from '@ui/textarea'
import { SampleNotice } from './SampleNotice'
import { sampleComments, type SampleComment } from './socialSamples'

export default function SocialCommentsPage() {
  const [replying, setReplying] = React.useState<SampleComment | null>(null)
  const [text, setText] = React.useState('')

  return (
    <div className="space-y-6 p-6">
      <PageHeader title="Comments & Replies" line="Manage comments across all platforms" />
      <SampleNotice />
      <div className="space-y-4">
        {sampleComments.map((c) => (
          <article key={c.id} className="space-y-2 rounded-lg border border-border bg-card p-4" aria-label={c.author}>
            <p className="text-xs text-muted-foreground">{`On post: "${c.postContent}"`}</p>
            <p className="font-medium">
              {c.author} <span className="text-xs font-normal text-muted-foreground">{c.time}</span>
            </p>
            <p>{c.comment}</p>
            <div className="flex items-center gap-4 text-sm text-muted-foreground">
              <span>{`${c.likes} likes`}</span>
              <Button
                size="sm"
                variant="ghost"
                onClick={() => {
                  setText('')
                  setReplying(c)
                }}
              >
                Reply
              </Button>
              {c.replies > 0 && <span>{`${c.replies} replies`}</span>}
            </div>
          </article>
        ))}
      </div>
      <Dialog open={replying !== null} onOpenChange={(o) => !o && setReplying(null)}>
        <DialogContent className="sm:max-w-md">
          <DialogHeader>
            <DialogTitle>Reply to Comment</DialogTitle>
          </DialogHeader>
          <p className="rounded-md bg-muted p-3 text-sm">{replying?.comment}</p>
          <Textarea rows={4} aria-label="Reply" placeholder="Write your reply..." value={text} onChange={(e) => setText(e.target.value)} />
          <DialogFooter>
            <Button variant="outline" onClick={() => setReplying(null)}>
              Cancel
            </Button>
            <Button
              onClick={() => {
                window.alert(`Reply sent: ${text}`)
                setReplying(null)
              }}
            >
              Send Reply
            </Button>
          </DialogFooter>
        </DialogContent>
      </Dialog>
    </div>
  )
}
