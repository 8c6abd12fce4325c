// "/admin/social-media/posts": the sample posts and the create-post dialog, which puts a draft first.
import * as React from 'react'
import { Badge } from '@ui/badge'
import { Button } from '@ui/button'
import { Dialog, DialogContent, DialogFooter, DialogHeader, DialogTitle } from '@ui/dialog'
import { Input } from '@ui/input'
import { Label } from '@ui/label'
import { PageHeader } from '@ui/page-header'
import { Textarea } from '@ui/textarea'
import { SampleNotice } from './SampleNotice'
import { samplePosts, type PostPlatform, type SamplePost } from './socialSamples'

const ALL_PLATFORMS: PostPlatform[] = ['facebook', 'instagram', 'twitter']
const platformName: Record<PostPlatform, string> = { facebook: 'Facebook', instagram: 'Instagram', twitter: 'Twitter' }

export default function SocialPostsPage() {
  const [posts, setPosts] = React.useState<SamplePost[]>(samplePosts)
  const [open, setOpen] = React.useState(false)
  const [content, setContent] = React.useState('')
  const [platforms, setPlatforms] = React.useState<PostPlatform[]>(ALL_PLATFORMS)

  const post = () => {
    setPosts((list) => [
      { id: crypto.randomUUID(), content, platforms, postedAt: new Date().toLocaleString(), status: 'draft', likes: 0, comments: 0, shares: 0 },
      ...list,
    ])
    setContent('')
    setPlatforms(ALL_PLATFORMS)
    setOpen(false)
  }

  return (
    <div className="space-y-6 p-6">
      <PageHeader title="Posts" line="Create and manage social media posts" action={<Button onClick={() => setOpen(true)}>Create Post</Button>} />
      <SampleNotice />
      <div className="space-y-4">
        {posts.map((p) => (
          <article key={p.id} className="space-y-2 rounded-lg border border-border bg-card p-4" aria-label={p.content}>
            <div className="flex flex-wrap items-center gap-2">
              {p.platforms.map((pl) => (
                <span key={pl} className="text-xs font-medium text-muted-foreground">
                  {platformName[pl]}
                </span>
              ))}
              <Badge variant="outline">{p.status}</Badge>
            </div>
            <p>{p.content}</p>
            <p className="flex gap-4 text-sm text-muted-foreground">
              <span>{`${p.likes} Likes`}</span>
              <span>{`${p.comments} Comments`}</span>
              <span>{`${p.shares} Shares`}</span>
            </p>
            <p className="text-xs text-muted-foreground">{p.status === 'scheduled' ? `Scheduled: ${p.scheduledFor ?? ''}` : `Posted: ${p.postedAt ?? ''}`}</p>
          </article>
        ))}
      </div>
      <Dialog open={open} onOpenChange={setOpen}>
        <DialogContent className="sm:max-w-lg">
          <DialogHeader>
            <DialogTitle>Create New Post</DialogTitle>
          </DialogHeader>
          <div className="space-y-4">
            <div className="space-y-1.5">
              <Label htmlFor="post-content">Post Content</Label>
              <Textarea id="post-content" rows={5} placeholder="What's on your mind?" value={content} onChange={(e) => setContent(e.target.value)} />
              <p className="text-xs text-muted-foreground">{`${content.length}/2000 characters`}</p>
            </div>
            <div className="space-y-1.5">
              <p className="text-sm font-medium">Post to Accounts</p>
              <div className="flex gap-2">
                {ALL_PLATFORMS.map((pl) => {
                  const on = platforms.includes(pl)
                  return (
                    <Button
                      key={pl}
                      size="sm"
                      variant={on ? 'default' : 'outline'}
                      aria-pressed={on}
                      onClick={() => setPlatforms((list) => (on ? list.filter((x) => x !== pl) : [...list, pl]))}
                    >
                      {platformName[pl]}
                    </Button>
                  )
                })}
              </div>
            </div>
            <div className="space-y-1.5">
              <Label htmlFor="post-schedule">Schedule (Optional)</Label>
              <Input id="post-schedule" type="datetime-local" />
            </div>
            <div className="space-y-1.5">
              <p className="text-sm font-medium">Add Media (Optional)</p>
              <Button size="sm" variant="outline">
                Upload Image
              </Button>
            </div>
          </div>
          <DialogFooter>
            <Button variant="outline" onClick={() => setOpen(false)}>
              Cancel
            </Button>
            <Button onClick={post}>Post Now</Button>
          </DialogFooter>
        </DialogContent>
      </Dialog>
    </div>
  )
}
